// The block housekeeping tick, statement by statement, each on its own guard.
#include "mainwindow/Housekeeping.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "dsp/Nerix.h"
#include "dsp/clsFFTFilter.h"
#include "frame/NumberFormat.h"
#include "frame/ScopedFlag.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace mainwindow {

using runtime::resumeNext;

namespace {

// Sums the first n entries of the ring; a ring shorter than n raises a subscript error under the
// timer's name, so the guarded step that asked for it is skipped.
template <class T> double sumOf(std::span<const T> ring, size_t n) {
    if (ring.size() < n) runtime::raise(runtime::err::kSubscriptOutOfRange, "frmMain.tmrPerfStats_Timer");
    double s = 0;
    for (size_t i = 0; i < n; ++i)
        s += ring[i];
    return s;
}

// Absent statistics raise "object not set", which skips whichever guarded step called this.
const BlockStatistics& stats(HousekeepingPorts& p) {
    const BlockStatistics* s = p.Statistics();
    if (!s) runtime::raise(runtime::err::kObjectNotSet, "frmMain.tmrPerfStats_Timer");
    return *s;
}

// Into a text the tick keeps: once it has grown, no tick allocates for it.
const std::string& joined(std::string& out, std::string_view a, std::string_view b) {
    out.assign(a);
    out.append(b);
    return out;
}

// Level is relative to 32767. For example, p = 3277 shows "3,277" followed by about -20 dB, and p
// = 32767 shows 0 dB.
const std::string& peakCaption(std::string& out, double p) {
    return joined(out, NumberFormat::Format(p, "##,##0  "),
                  NumberFormat::Format(20 * Nerix::Log10(p / 32767), "###,##0 dB"));
}

} // namespace

void Housekeeping::statistics() {
    HousekeepingPorts& p = ports_;
    const auto n = static_cast<size_t>(kStatRingUsed);
    resumeNext([&] {
        const double peak = sumOf(stats(p).Peak1, n) / kStatRingUsed;
        p.SetStat(0, peakCaption(caption_, peak));
        // Peaks from 0 to 2047 are yellow and 2048 to 16383 green; anything else is red.
        const int32_t colour = peak >= 0 && peak <= 2047       ? kStatYellow
                               : peak >= 2048 && peak <= 16383 ? kStatGreen
                                                               : kStatRed;
        p.SetStatColour(0, colour);
    });
    resumeNext([&] { p.SetStat(1, peakCaption(caption_, sumOf(stats(p).Peak2, n) / kStatRingUsed)); });
    resumeNext([&] {
        const double g = state_.AgcGain;
        p.SetStat(2, joined(caption_, NumberFormat::Format(g, "#0.00  "),
                            NumberFormat::Format(20 * Nerix::Log10(g), "#0.0 dB")));
    });
    double t = 0, load = 0;
    resumeNext([&] { t = sumOf(stats(p).BlockTimes, n) / kStatRingUsed; });
    // The average block time in microseconds against 0.042666666 s. For example, t = 21333 gives
    // 0.5, shown as "50%".
    resumeNext([&] { load = t / 1000000 / 0.042666666; });
    resumeNext([&] { p.SetStat(4, NumberFormat::Format(load, "#0%")); });
    resumeNext([&] { p.SetStat(5, NumberFormat::Format(t, "#,##0 uS")); });
    // Computed outside any guard: if the time step failed, load stays 0 and both captions go
    // green. A NaN load fails the comparison and goes red.
    const int32_t colour = 0.9 - load > 0 ? kStatGreen : kStatRed;
    resumeNext([&] { p.SetStatColour(4, colour); });
    resumeNext([&] { p.SetStatColour(5, colour); });
}

void Housekeeping::dynamicFilter(bool held) {
    HousekeepingPorts& p = ports_;
    ReceiverState& st = state_;
    resumeNext([&] {
        // A shift outside the int32 range raises, and DynFilterShift keeps the previous tick's
        // value.
        DynFilterShift = runtime::checkedNarrow<int32_t>(int64_t{PeakFrequency} - DynFilterLastPeak);
    });
    // Returning here leaves DynFilterLastPeak unchanged, so small drifts add up. With the last
    // peak at 1000, a peak of 1060 returns with shift 60; a later 1120 gives shift 120 and moves
    // the filter.
    if (!(std::abs(int64_t{DynFilterShift}) > 100) || held) return;
    resumeNext([&] {
        clsFFTFilter& af = p.AfFilter();
        // Both edges move by the same shift, so the filter's width is kept.
        af.FHigh = runtime::checkedNarrow<int32_t>(int64_t{af.FHigh} + DynFilterShift);
        af.FLow = runtime::checkedNarrow<int32_t>(int64_t{af.FLow} + DynFilterShift);
    });
    bool active = false;
    resumeNext([&] { active = p.AfFilter().Active; });
    if (active) {
        resumeNext([&] {
            clsFFTFilter& af = p.AfFilter();
            const double w = double(st.FilterHi) - st.FilterLo;
            // FHigh may not fall below 20% of the width under FilterHi, nor rise above FilterHi.
            // With FilterLo 300 and FilterHi 2700 (width 2400), FHigh is at least 2220.
            if (st.FilterHi - 0.2 * w > af.FHigh) {
                af.FHigh = runtime::CLng(st.FilterHi - 0.2 * w);
                if (af.FHigh > st.FilterHi) af.FHigh = st.FilterHi;
            }
        });
        resumeNext([&] {
            clsFFTFilter& af = p.AfFilter();
            const double w = double(st.FilterHi) - st.FilterLo;
            // In the same example, FLow is held at or below 540 (300 + 240) and not below 300.
            if (st.FilterLo + 0.1 * w < af.FLow) {
                af.FLow = runtime::CLng(st.FilterLo + 0.1 * w);
                if (af.FLow < st.FilterLo) af.FLow = st.FilterLo;
            }
        });
        // Only an active filter is designed again and pumped; an inactive one just carries the
        // shifted edges.
        resumeNext([&] { p.MakeFilter(p.AfFilter()); });
        resumeNext([&] { p.Pump(); });
    }
    resumeNext([&] { DynFilterLastPeak = PeakFrequency; });
}

void Housekeeping::tmrPerfStats_Timer() {
    // The pumps below dispatch messages, so this tick can be entered again. busy_ is held for the
    // tick's length, and a nested tick returns at once.
    if (busy_) return;
    const ScopedFlag busy(busy_);
    sMeter();
    bool minimised = false;
    resumeNext([&] { minimised = ports_.Minimised(); });
    if (!minimised && state_.PerfStatsOn) statistics();

    // On one thread a DSP block still running after a pump is suspended below this tick: waiting for it
    // would never end, so the designs are left for a later tick.
    resumeNext([&] { ports_.Pump(); });
    // Sampled before the rebuild's pump; the dynamic filter and the notch both use this value, not
    // a later one.
    const bool held = state_.DspBusy;
    if (state_.FiltersDirty && !held) {
        bool done = false;
        resumeNext([&] { done = ports_.RebuildFilters(); });
        resumeNext([&] { ports_.Pump(); });
        // The dirty mark stays, and the rebuild is tried on the next tick, if it did not report
        // done or a block became busy during the pump.
        if (done && !state_.DspBusy) state_.FiltersDirty = false;
    }
    // The peak is tracked for the dynamic filter and for the automatic notch (mode 1).
    if (state_.DynFilterActive || state_.NotchMode == 1) trackPeak();
    if (state_.DynFilterActive) dynamicFilter(held);
    notch(held);
    resumeNext([&] { ports_.SetStat(3, NumberFormat::Format(ports_.OscOut() / 10.0, "#0 000 000 Hz")); });
    modelControls();
}

// The level over the noise floor, which "ZeroS" takes from the recent block powers first.
void Housekeeping::sMeter() {
    HousekeepingPorts& p = ports_;
    ReceiverState& st = state_;
    resumeNext([&] {
        double s = 0;
        for (size_t i = 0; i < 6; ++i)
            s += st.LevelRing[i];
        SMeterLevel = static_cast<float>(s / 6);
    });
    // The request is cleared before the guarded steps, so a calibration that fails is not tried
    // again.
    if (CalibrateSMeterRequest) {
        CalibrateSMeterRequest = false;
        resumeNext([&] {
            double s = 0;
            for (size_t i = 0; i < 234; ++i)
                s += st.BlockPowerRing[i];
            // The RMS over 234 ring entries, each divided by 2048.
            st.NoiseFloor = static_cast<float>(std::sqrt(s / (234.0 * 2048.0)));
        });
        resumeNext([&] {
            p.SetSMeterToolTip("Meter Backoff=" +
                               NumberFormat::Format(20 * Nerix::Log10(st.NoiseFloor), "#0.00 dB"));
        });
    }
    resumeNext([&] {
        SMeterLevel -= st.NoiseFloor;
        // Negative levels and NaN, which fails every comparison, both become 0.
        if (!(SMeterLevel >= 0)) SMeterLevel = 0; // NaN too
    });
    resumeNext([&] { p.UpdateSMeter(SMeterLevel); });
}

// The audio's strongest frequency, averaged over the peak bins, for the automatic notch and the dynamic
// filter.
void Housekeeping::trackPeak() {
    HousekeepingPorts& p = ports_;
    ReceiverState& st = state_;
    int64_t b = 0;
    resumeNext([&] {
        double s = 0;
        for (size_t i = 0; i < 100; ++i)
            s += st.PeakBinRing[i];
        // The mean peak bin, truncated by the integer division.
        b = runtime::CLngLng(s) / 100;
    });
    resumeNext([&] {
        const int32_t hzPerBin = runtime::CLng(p.NotchFilter().HzPerBin);
        // Adds FilterLo expressed in bins. A zero bin width raises, and b stays the mean bin
        // alone.
        b += runtime::checkedDivide(int64_t{st.FilterLo}, int64_t{hzPerBin});
    });
    resumeNext([&] {
        const clsFFTFilter& n = p.NotchFilter();
        const int64_t half = n.FSampling / 2;
        // Bins are converted to hertz as b·(FSampling/2)/Points. With FSampling 8000, Points 1024
        // and b 100, the result is about 390 Hz.
        PeakFrequency = runtime::checkedNarrow<int32_t>(runtime::checkedDivide(half * b, int64_t{n.Points}));
    });
    // Runs even when the steps above failed, and then copies the last PeakFrequency.
    resumeNext([&] { st.NotchCentre = PeakFrequency; });
    resumeNext([&] {
        p.ShowNotchPeak(NumberFormat::Format(PeakFrequency, "###0"),
                        joined(tip_, "Fcentre : ", NumberFormat::Format(PeakFrequency, "#,###0 Hz")));
    });
}

// The automatic notch follows the peak; a notch marked dirty is designed again unless a block is held.
void Housekeeping::notch(bool held) {
    HousekeepingPorts& p = ports_;
    ReceiverState& st = state_;
    resumeNext([&] {
        if (p.NotchFilter().Active && st.NotchMode == 1) {
            st.NotchLow = st.NotchCentre - st.NotchWidth / 2;
            st.NotchHigh = st.NotchCentre + st.NotchWidth / 2;
            // The notch is marked for redesign once the centre drifts more than an eighth of the
            // width from the built centre. For a width of 200, that means more than 25 Hz.
            if (std::abs(int64_t{st.NotchCentre} - st.NotchBuiltCentre) > st.NotchWidth / 8)
                st.NotchDirty = true;
        }
    });
    // While a block is held, NotchDirty stays set, so a later tick designs the notch.
    if (!st.NotchDirty || held) return;
    // Cleared before the design steps, so a failing design is not retried.
    st.NotchDirty = false;
    if (st.NotchMode == 0 || st.NotchMode == 1) {
        resumeNext([&] { p.NotchFilter().FLow = st.NotchLow; });
        resumeNext([&] { p.NotchFilter().FHigh = st.NotchHigh; });
        resumeNext([&] { p.NotchFilter().BandReject = !st.NotchMirror; });
        resumeNext([&] { p.MakeFilter(p.NotchFilter()); });
    }
    // Recorded for every mode, including modes other than 0 and 1, which build nothing.
    st.NotchBuiltCentre = st.NotchCentre;
}

// The model's LO side and the controls it shows.
void Housekeeping::modelControls() {
    HousekeepingPorts& p = ports_;
    ReceiverState& st = state_;
    ModelFlags m;
    bool haveModel = false;
    resumeNext([&] {
        m = p.Model();
        haveModel = true;
    });
    // If the model could not be read, nothing else here runs.
    if (!haveModel) return;
    resumeNext([&] {
        // With VFO control, IQSelectUpper is forced false; otherwise HiSideLoActive is forced
        // true.
        bool& sense = m.VFOControl ? st.IQSelectUpper : st.HiSideLoActive;
        const bool wanted = !m.VFOControl;
        // The IF filter's pass band lies on the side the sideband sense gives: the I/Q side in I/Q
        // operation, the LO side otherwise.
        if (sense != wanted && m.VFOControl == m.IQMode) st.FiltersDirty = true;
        sense = wanted;
    });
    // The caption step uses the same model snapshot m as the step above.
    resumeNext([&] { p.ShowModelControls(!m.VFOControl, m.LowSideLOOption, !m.IQMode); });
}

} // namespace mainwindow
