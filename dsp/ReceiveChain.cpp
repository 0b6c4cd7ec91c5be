// The receive chain's buffers and the stages both chains run.
#include "dsp/ReceiveChain.h"

#include <algorithm>
#include <cmath>

#include "dsp/LevelStages.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace Nerix {

namespace {

constexpr int32_t kN = kBlockPoints;
// The AGC aims the largest weighted peak at this level: a weighted history whose largest magnitude
// is 4095.75 gives a gain of 16383 / 4095.75 = 4.
constexpr float kAgcTarget = 16383.0f;
// The bound that limitPeak holds every output block to, after any software attenuation.
constexpr float kOutputPeak = 16384.0f;

// Zero-filled storage, kBufferLength floats unless a size is given; the ramps and per-block
// scratch ask for 2048 or 2049.
std::vector<float> buffer(size_t n = kBufferLength) {
    return std::vector<float>(n, 0.0f);
}

} // namespace

AfNotchState::AfNotchState() : Real(buffer()), Imag(buffer()), Power(buffer()), Tail(buffer()) {}

ReceiveChain::ReceiveChain(ReceiverState& state, Wrappers& nerix, FilterBank& bank, clsFFTReal& fftReal4096,
                           NCO& nco, ChainPorts ports)
    : Ports(ports), WorkBuffer(buffer()), Sine(buffer(2049)), Cosine(buffer(2049)), state_(state),
      nerix_(nerix), bank_(bank), fft_(fftReal4096), nco_(nco), x_(buffer()), displayCopy_(buffer()),
      i_(buffer()), q_(buffer()), c_(buffer()), fmMag_(buffer()), fmPhase_(buffer()), fmChannel_(buffer()),
      samScratch_(buffer(2049)), levelScratch_(buffer(2049)), audioLevelScratch_(buffer(2049)),
      weighted_(buffer(ReceiverState::kAgcTableLength)), nrRe_(buffer()), nrIm_(buffer()), nrMag_(buffer()),
      nrBefore_(buffer()), iqI_(buffer()), iqQ_(buffer()), iqSum_(buffer()), iqDiff_(buffer()),
      iqC_(buffer()), iqD_(buffer()), samIf_(buffer()), samDelayLine_(buffer(kSamCarrierDelay)) {
    // The IF channel keeps a peak history of its own, while the chain and audio channels leave
    // theirs empty and so share ReceiverState's AgcPeakHistory in agc.
    agcChain_.ramp = buffer(2049);
    agcAudio_.ramp = buffer(2048);
    agcIf_.ramp = buffer(2049);
    agcIf_.history = buffer(ReceiverState::kAgcTableLength);
}

void ReceiveChain::forgetPast() noexcept {
    bank_.ClearHistory();
    // Only the notch tails carry samples into the next block; Real, Imag and Power are written by
    // the FFT and the power spectrum before they are read.
    for (AfNotchState* notch : {&audioNotch_, &iqNotch_})
        std::fill(notch->Tail.begin(), notch->Tail.end(), 0.0f);
    std::fill(samDelayLine_.begin(), samDelayLine_.end(), 0.0f);
    std::fill(nrBefore_.begin(), nrBefore_.end(), 0.0f);
    bcWindow_ = {};
    // The first FM phase step after the break is measured from angle zero rather than from the
    // last block's final angle.
    fmLastPhase_ = 0.0f;
}

void ReceiveChain::requireBlock(std::span<const float> v, size_t n, const char* source) {
    // A span shorter than n raises before the calling step writes anything, so a short output span
    // is never written past its end.
    if (v.size() < n) runtime::raise(runtime::err::kSubscriptOutOfRange, source);
}

int32_t ReceiveChain::tuned() const {
    return Ports.Tuning ? Ports.Tuning->TunedFrequency() : 0;
}

// ---- demodulators ----

void ReceiveChain::DemodSsb(std::span<float> I, std::span<float> Q, std::span<float> out, bool sumFlag) {
    requireBlock(out, kN, "frmMain.DemodSsb");
    bank_.SsbFilterI.Filter_FFT_S_1(I);
    bank_.SsbFilterQ.Filter_FFT_S_1(Q);
    detectSsb(nerix_, I, Q, out, sumFlag);
}

void ReceiveChain::DemodSam(std::span<float> I, std::span<float> Q, std::span<float> out) {
    requireBlock(out, kN, "frmMain.DemodSam");
    bank_.SsbFilterI.Filter_FFT_S_1(I);
    bank_.SsbFilterQ.Filter_FFT_S_1(Q);
    detectSam(nerix_, I, Q, out, samScratch_);
}

// AM, BC and FM detect first and then filter the detected audio with DemodAfFilter, unlike SSB and
// SAM, which filter the pair.
void ReceiveChain::DemodAm(std::span<float> I, std::span<float> Q, std::span<float> out) {
    detectAm(nerix_, I, Q, out);
    bank_.DemodAfFilter.Filter_FFT_S_1(out);
}

void ReceiveChain::DemodBc(std::span<float> in, std::span<float> out, int32_t n) {
    detectBc(nerix_, in, out, n, bcWindow_);
    bank_.DemodAfFilter.Filter_FFT_S_1(out);
}

void ReceiveChain::DemodFm(std::span<const float> I, std::span<const float> Q, std::span<float> out) {
    // fmLastPhase_ carries the last angle across calls, so the first sample's step continues from
    // the previous block.
    detectFm(nerix_, I, Q, out, fmMag_, fmPhase_, fmLastPhase_);
    bank_.DemodAfFilter.Filter_FFT_S_1(out);
}

void ReceiveChain::fmPair(std::span<const float> ifSignal, std::span<float> I, std::span<float> Q) {
    requireBlock(ifSignal, kN, "frmMain.DemodFm");
    FilterBank& b = bank_;
    // The IF is copied so the caller's signal stays unfiltered, and the in-place channel filter
    // works in fmChannel_, which has kBufferLength floats where ifSignal is only checked for kN.
    nerix_.CopySingles(ifSignal.data(), fmChannel_.data(), kN);
    b.FmChannelFilter.Filter_FFT_S_1(fmChannel_);
    b.FmHilbertShift.sTransform(fmChannel_, Q, kN);
    b.FmHilbertDelay.sDelaySamples(fmChannel_, I, kN);
}

// ---- level, AGC, output level ----

void ReceiveChain::measure(std::span<const float> v, std::span<float> scratch) {
    const float s = blockPower(nerix_, v, scratch);
    ReceiverState& st = state_;
    // The indices are clamped before use so a value set elsewhere cannot write outside the rings,
    // then advance with wrap: ring index 233 goes to 0, level index 5 to 0.
    st.LevelRingIndex = std::clamp(st.LevelRingIndex, 0, 5);
    st.BlockPowerRingIndex = std::clamp(st.BlockPowerRingIndex, 0, 233);
    st.BlockPowerRing[static_cast<size_t>(st.BlockPowerRingIndex)] = s;
    st.LevelRing[static_cast<size_t>(st.LevelRingIndex)] = blockLevel(s);
    st.LevelRingIndex = (st.LevelRingIndex + 1) % 6;
    st.BlockPowerRingIndex = (st.BlockPowerRingIndex + 1) % 234;
}

void ReceiveChain::MeasureLevel(std::span<const float> v) {
    measure(v, levelScratch_);
}

void ReceiveChain::agc(std::span<const float> v, std::span<float> target, AgcChannel& ch) {
    requireBlock(v, kN, "frmMain.ApplyAgc");
    requireBlock(target, kN, "frmMain.ApplyAgc");
    ReceiverState& st = state_;
    // Lengths outside the tables would read past them (or divide by zero); the setters keep them
    // within, and so does this.
    const int32_t L = std::clamp(st.AgcHistoryLength, 1, ReceiverState::kAgcTableLength);
    const int32_t R = std::clamp(st.AgcRampLength, 0, kN);
    // A silent block (peak 0) pushes nothing into the history, so silence keeps the earlier peaks
    // and therefore the gain.
    ch.peak = nerix_.MaxAbs(v.data(), kN);
    float* history = ch.history.empty() ? st.AgcPeakHistory.data() : ch.history.data();
    if (ch.peak != 0.0f) {
        nerix_.Dll().ShiftVectorRight_S_1(history, L - 1);
        history[0] = ch.peak;
    }
    // Each history entry is weighted, and the largest weighted magnitude m sets the gain
    // kAgcTarget / m.
    nerix_.Mpy3(history, st.AgcHistoryWeights.data(), weighted_.data(), L);
    const float m = nerix_.MaxAbs(weighted_.data(), L);
    // An all-zero weighted history leaves the gains as they were and the block unscaled.
    if (m == 0.0f) runtime::raise(runtime::err::kDivisionByZero, "frmMain.ApplyAgc");
    ch.gain = kAgcTarget / m;
    // With AGC off the gain is still computed and stored, but the target block is left as it is.
    if (st.AGCOn) {
        // The first R samples ramp from the previous to the new gain and the remaining kN - R take
        // the new gain; R = 0 scales the whole block at once, and R = kN ramps all of it.
        nerix_.Dll().VectorRamp_S_1(ch.previousGain, ch.gain, ch.ramp.data(), R);
        if (R > 0) nerix_.MpyInPlace(ch.ramp.data(), target.data(), R);
        nerix_.ScaleSingles(ch.gain, target.data() + R, kN - R);
    }
    // Kept even with AGC off, so switching it on ramps from the last computed gain rather than
    // from an old one.
    ch.previousGain = ch.gain;
    st.AgcGain = ch.gain;
}

void ReceiveChain::ApplyAgc(std::span<const float> v) {
    agc(v, WorkBuffer, agcChain_);
}

void ReceiveChain::AudioLC(std::span<float> v) {
    requireBlock(v, kN, "frmMain.AudioLC");
    const float level = state_.OutputAttenuation;
    // A positive attenuation scales the samples here and sets the engine's attenuation to 0;
    // otherwise the value, rounded by CLng, goes to the engine and the samples are untouched.
    if (level > 0.0f) {
        nerix_.ScaleSingles(level, v.data(), kN);
        if (Ports.Engine) Ports.Engine->SetOutputAttenuation(0);
    } else if (Ports.Engine) {
        Ports.Engine->SetOutputAttenuation(runtime::CLng(static_cast<double>(level)));
    }
    limitPeak(nerix_, v, kOutputPeak);
}

void ReceiveChain::ProcessAudioLevel(std::span<const float> m, std::span<float> t) {
    // Measuring comes before agc, so the level rings record m before any gain is applied.
    measure(m, audioLevelScratch_);
    agc(m, t, agcAudio_);
    AudioLC(t);
}

// ---- noise reduction, peak search, AF notch ----

void ReceiveChain::ReduceNoise(std::span<float> v) {
    if (!state_.NBOn) return;
    requireBlock(v, kSegmentSize, "frmMain.ReduceNoise");
    // The upper half is transformed as it stands (what the last stage left there).
    fft_.FFT_Real_S_2(v, nrRe_, nrIm_);
    const int32_t n = fft_.Points;
    const int32_t lo = bank_.DemodAfFilter.BinFLow;
    // Worked example: lo = 10 and BinFCount = 100 give a band of bins 35..134, and magnitudes are
    // taken over 11..134, the bins from lo + 1 up to the band's end.
    const int32_t first = lo + 25;
    // The band stops at the last bin; an empty or inverted band is left alone.
    const int32_t c = std::min(bank_.DemodAfFilter.BinFCount, n - first);
    if (first >= 0 && c > 0) {
        // Only magnitudes change, each bin keeping its phase, so the bins touched (lo + 1 .. lo + c + 24,
        // which hold the band) are scaled in place: the same result as a round trip through polar
        // form, without the angle of every bin.
        const int32_t from = std::max(lo + 1, 0), to = std::min(lo + c + 24, n - 1);
        const int32_t span = to - from + 1;
        float* mag = nrMag_.data() + from;
        float* re = nrRe_.data() + from;
        float* im = nrIm_.data() + from;
        for (int32_t i = 0; i < span; ++i)
            mag[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
        // The old magnitudes are saved so each bin's change can later be applied as a ratio.
        nerix_.CopySingles(mag, nrBefore_.data() + from, span);
        nerixdll::NerixDll& dll = nerix_.Dll();
        float* band = nrMag_.data() + first;
        const float level = state_.NbLevel;
        // Both threshold passes use NbLevel times the band's largest magnitude, with fractions of
        // level / 10 and then 0.15, and act on the band bins only.
        const float M = dll.MaxValue_S(band, c);
        dll.LowThreshFract_S_1(band, level * M, level / 10.0f, c);
        dll.LowThreshFract_S_1(band, level * M, 0.15f, c);
        const float quarter = level * M / 4.0f;
        // Across the whole span, including bins below the band, magnitudes under a quarter of the
        // threshold are halved: level 0.2 and M 100 give a quarter of 5, so a magnitude of 3
        // becomes 1.5.
        for (int32_t i = 0; i < span; ++i)
            if (quarter > mag[i]) mag[i] *= 0.5f;
        const float* before = nrBefore_.data() + from;
        for (int32_t i = 0; i < span; ++i) {
            // A bin whose old magnitude was zero keeps factor 1, so it is left as it was and
            // nothing is divided by zero.
            const float f = before[i] > 0.0f ? mag[i] / before[i] : 1.0f;
            re[i] *= f;
            im[i] *= f;
        }
    }
    // The inverse transform and the post filter run even when the band was empty and no bin
    // changed.
    fft_.IFFT_Real_S_2(nrRe_, nrIm_, v);
    bank_.NrPostFilter.Filter_FFT_S_1(v);
}

void ReceiveChain::AfNotchAndPeakSearch(AfNotchState& s) {
    clsFFTFilter& notch = bank_.NotchFilter;
    if (!notch.Active && !state_.DynFilterActive) return;
    float* w = WorkBuffer.data();
    // The upper half of WorkBuffer is zeroed so the FFT sees the block padded with zeros.
    nerix_.ZeroSingles(w + kN, kN);
    fft_.FFT_Real_S_2(WorkBuffer, s.Real, s.Imag);
    nerix_.Dll().PowerSpectrum_S_2(s.Real.data(), s.Imag.data(), s.Power.data(), kN);
    const int32_t binWidth = runtime::CLng(bank_.AfFilter.HzPerBin);
    // Worked example: HzPerBin 2.93 rounds to 3, so FilterLo 300 and FilterHi 3000 give start 100
    // and count min(900, 1948) = 900.
    const int32_t start = static_cast<int32_t>(runtime::checkedDivide(state_.FilterLo, binWidth));
    // Only the bins of the computed half are searched; an empty or inverted band is not searched.
    const int32_t count = std::min(
        static_cast<int32_t>(runtime::checkedDivide(static_cast<int64_t>(state_.FilterHi) - state_.FilterLo,
                                                    static_cast<int64_t>(binWidth))),
        kN - start);
    if (start >= 0 && count > 0) {
        const int32_t k = nerix_.Dll().MaxIndex_S(s.Power.data() + start, count);
        s.LastPeakBin = k;
        state_.PeakBinRingIndex = std::clamp(state_.PeakBinRingIndex, 0, 100);
        state_.PeakBinRing[static_cast<size_t>(state_.PeakBinRingIndex)] = k;
        // The ring has 101 entries (indices 0..100); after index 100 it wraps to 0.
        if (++state_.PeakBinRingIndex > 100) state_.PeakBinRingIndex = 0;
    }
    if (notch.Active && state_.NotchType == NotchType::AF) {
        notch.Filter_S_Cart_1(s.Real, s.Imag);
        fft_.IFFT_Real_S_2(s.Real, s.Imag, WorkBuffer);
        const int32_t P = notch.Points;
        // Overlap-add: the first P - 2 samples get the previous block's tail added, then the P - 2
        // samples from P onward become the next tail.
        nerix_.AddInPlace(s.Tail.data(), w, P - 2);
        nerix_.CopySingles(w + P, s.Tail.data(), P - 2);
    }
}

} // namespace Nerix
