// Builds the filter bank in its fixed order of creation.
#include "dsp/FilterBank.h"

#include "platform/runtime/RuntimeError.h"

namespace Nerix {

// Members are built in declaration order, which this list follows; each filter shares the same
// Wrappers.
FilterBank::FilterBank(Wrappers& nerix)
    : DemodAfFilter(nerix), NrPostFilter(nerix), AfFilter(nerix), IfFilter(nerix), IfFilter2(nerix),
      FmHilbertDelay(nerix), FmHilbertShift(nerix), IqCorrectionFilterI(nerix), HilbertFilter1(nerix),
      CarrierFilter(nerix), IQAMFilterI(nerix), IQAMFilterQ(nerix), WideFilterI(nerix), WideFilterQ(nerix),
      SsbFilterI(nerix), SsbFilterQ(nerix), NotchFilter(nerix), NotchFilter2(nerix), FmChannelFilter(nerix) {}

namespace {

// frame sets only the shared segment, block length and rate; the window type stays as it was set
// before.
void frame(clsFFTFilter& f) {
    f.SegmentSize = kSegmentSize;
    f.Points = kBlockPoints;
    f.FSampling = kSampleRate;
}

// The band is set and the filter initialised for one block before the kernel is designed; design
// false leaves it undesigned.
void finish(clsFFTFilter& f, int32_t low, int32_t high, bool design) {
    f.FLow = low;
    f.FHigh = high;
    f.init(kBlockPoints);
    if (design) f.MakeFilter();
}

// Gain is normalised and the band passed, not rejected.
void bandPass(clsFFTFilter& f, int32_t low, int32_t high, bool qPhase, bool design) {
    frame(f);
    f.QPhase = qPhase;
    f.NormaliseGain = true;
    f.BandReject = false;
    finish(f, low, high, design);
}

// IF filters use window type 0 and unnormalised gain, and are always designed.
void ifBand(clsFFTFilter& f, int32_t low, int32_t high) {
    f.WindowType = 0;
    frame(f);
    f.QPhase = false;
    f.NormaliseGain = false;
    f.BandReject = false;
    finish(f, low, high, true);
}

// Both notches reject 950 to 1050 Hz with window type 1, and are left undesigned.
void notch(clsFFTFilter& f) {
    f.SegmentSize = kSegmentSize;
    f.WindowType = 1;
    f.Points = kBlockPoints;
    f.FSampling = kSampleRate;
    f.QPhase = false;
    f.NormaliseGain = true;
    f.BandReject = true;
    finish(f, 950, 1050, false);
}

// A non-zero result from Load raises an invalid-call error naming CreateFilterBank.
void loadHilbert(clHilbert& h) {
    if (h.Load(128, kBlockPoints) != 0) runtime::raise(runtime::err::kInvalidCall, "CreateFilterBank");
}

} // namespace

// Covers all 17 FFT filters and both Hilbert filters of the bank.
void FilterBank::ClearHistory() noexcept {
    for (clsFFTFilter* f :
         {&DemodAfFilter, &NrPostFilter, &AfFilter, &IfFilter, &IfFilter2, &IqCorrectionFilterI,
          &HilbertFilter1, &CarrierFilter, &IQAMFilterI, &IQAMFilterQ, &WideFilterI, &WideFilterQ,
          &SsbFilterI, &SsbFilterQ, &NotchFilter, &NotchFilter2, &FmChannelFilter})
        f->ClearTail();
    FmHilbertDelay.ClearHistory();
    FmHilbertShift.ClearHistory();
}

std::unique_ptr<FilterBank> CreateFilterBank(Wrappers& nerix, int32_t baseIf) {
    // Should a filter raise, the unique_ptr frees the partly built bank.
    auto bank = std::make_unique<FilterBank>(nerix);
    FilterBank& b = *bank;
    bandPass(b.DemodAfFilter, 100, 4500, false, true);
    bandPass(b.NrPostFilter, 100, 4500, false, true);
    bandPass(b.AfFilter, 100, 4500, false, true);
    // With a base IF of 12000, the IF band is 7500 to 16500; IfFilter2 copies it.
    ifBand(b.IfFilter, baseIf - 4500, baseIf + 4500);
    ifBand(b.IfFilter2, b.IfFilter.FLow, b.IfFilter.FHigh);
    loadHilbert(b.FmHilbertDelay);
    loadHilbert(b.FmHilbertShift);
    // baseIf - baseIf - 20 is -20, so with 12000 the band is -20 to 23980. HilbertFilter1 takes
    // the same band with the opposite QPhase.
    bandPass(b.IqCorrectionFilterI, baseIf - baseIf - 20, 2 * baseIf - 20, false, true);
    bandPass(b.HilbertFilter1, b.IqCorrectionFilterI.FLow, b.IqCorrectionFilterI.FHigh,
             !b.IqCorrectionFilterI.QPhase, true);
    b.HilbertFilter1.Name = "HilbertFilter1";
    // The carrier band is fixed at 11950 to 12050 Hz, whatever the base IF.
    bandPass(b.CarrierFilter, 11950, 12050, false, true);
    // bandPass leaves Name and PhaseAngle alone, so setting them first holds.
    b.IQAMFilterI.Name = "IQAMFilterI";
    b.IQAMFilterI.PhaseAngle = 0.0;
    bandPass(b.IQAMFilterI, 0, 6000, false, true);
    b.IQAMFilterQ.Name = "IQAMFilterQ";
    b.IQAMFilterQ.PhaseAngle = 0.0;
    bandPass(b.IQAMFilterQ, b.IQAMFilterI.FLow, b.IQAMFilterI.FHigh, b.IQAMFilterI.QPhase, true);
    // With 12000 this gives -1000 to 23000, and Q takes the opposite phase.
    bandPass(b.WideFilterI, baseIf - baseIf - 1000, 2 * baseIf - 1000, false, true);
    bandPass(b.WideFilterQ, b.WideFilterI.FLow, b.WideFilterI.FHigh, !b.WideFilterI.QPhase, true);
    // Built by hand so the SSB pair stays undesigned: 300 to 2300 Hz, Q in the opposite phase.
    frame(b.SsbFilterI);
    b.SsbFilterI.QPhase = false;
    b.SsbFilterI.NormaliseGain = true;
    finish(b.SsbFilterI, 300, 2300, false);
    frame(b.SsbFilterQ);
    b.SsbFilterQ.QPhase = !b.SsbFilterI.QPhase;
    b.SsbFilterQ.NormaliseGain = true;
    finish(b.SsbFilterQ, b.SsbFilterI.FLow, b.SsbFilterI.FHigh, false);
    notch(b.NotchFilter);
    notch(b.NotchFilter2);
    // With 12000, 2000 to 22000 Hz.
    bandPass(b.FmChannelFilter, baseIf - kFmChannelHalfWidth, baseIf + kFmChannelHalfWidth, false, true);
    return bank;
}

} // namespace Nerix
