// The knob apply routines.
#include "frontpanel/KnobRoutines.h"

#include <algorithm>
#include <cmath>

#include "dsp/BlockLength.h"
#include "frame/ScopedFlag.h"
#include "frontpanel/KnobApply.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "radio/modEncoder.h"

namespace MouseOverS {

using frontpanel::writeCaption;
using runtime::CLng;

namespace {

// Integer division truncates toward zero, so 7 gives 3 and -7 gives -3; the notch edges and the
// scope's start bin all round this way.
int32_t halved(int32_t v) {
    return v / 2;
}

} // namespace

// Raises kObjectNotSet when the context gave no analyser, so every display routine fails with a
// runtime error instead of reaching through a null pointer.
frontpanel::AnalyserKnobs& KnobRoutines::analyser() {
    if (!p_.analyser) runtime::raise(runtime::err::kObjectNotSet, "SpectrumAnalyser");
    return *p_.analyser;
}

// Raises kObjectNotSet when there is no filter bank; of the routines here, only SetNotchCentre
// goes through it.
Nerix::FilterBank& KnobRoutines::filters() {
    if (!p_.filters) runtime::raise(runtime::err::kObjectNotSet, "NotchFilter");
    return *p_.filters;
}

// Turns a knob index into a callable bound to this object, so the callable must not outlive it.
// Index 0 yields an empty function, and an index outside 0..kKnobCount-1 raises a subscript error.
std::function<void()> KnobRoutines::applyOf(int16_t k) {
    using R = KnobRoutines;
    // Entry k is knob k's routine, so this order must follow the knob indices; any entry not
    // listed stays null and gives an empty function.
    static constexpr void (R::*kRoutines[kKnobCount])() = {
        nullptr,
        &R::TuneByWheel,
        &R::SetChn1Gain,
        &R::SetChn1Shift,
        &R::SetChn2Gain,
        &R::SetChn2Shift,
        &R::SetScopeXWidth,
        &R::lblFilterHi_Wheel,
        &R::lblFilterLo_Wheel,
        &R::SetNB,
        &R::SetOutVol,
        &R::SetNotchCentre,
        &R::SetNotchWidth,
        &R::SetAGCAttack,
        &R::SetAGCDecay,
        &R::SetScopeXCentre,
        &R::TuneOverScope,
        &R::SetIFHi,
        &R::SetIFLo,
        &R::SetSpectrumSmooth,
        &R::SetBFO,
        &R::SetY1Bright,
        &R::SetY2Bright,
        &R::SetIFShift,
        &R::SetFrameRate,
    };
    if (k < 0 || k >= kKnobCount) runtime::raise(runtime::err::kSubscriptOutOfRange, "MouseOverS");
    const auto routine = kRoutines[k];
    if (!routine) return {};
    return [this, routine] { (this->*routine)(); };
}

// ---- Tuning

void KnobRoutines::TuneByWheel() {
    // DoEvents at the end can deliver another wheel message that calls this again; the busy flag
    // makes that nested call return at once.
    if (TuneByWheelBusy_) return;
    const ScopedFlag busy(TuneByWheelBusy_);
    {
        // The dial raises nothing for a move from code, so the flag is down again before the pump: a
        // real turn that the pump brings is never swallowed.
        const ScopedFlag skip(p_.state.SkipDialChange);
        // Only a negative wheel delta tunes down; zero counts as a step up.
        if (knob(kFrequencyReadoutKnob).LastWheelMsg.wParam < 0) {
            p_.vfo.Dec_Freq(0);
            p_.dial.moveByCode(-1);
        } else {
            p_.vfo.Inc_Freq(0);
            p_.dial.moveByCode(1);
        }
    }
    runtime::DoEvents();
}

void KnobRoutines::TuneOverScope() {
    // Under the tuning-step lock the wheel over the scope is ignored.
    if (p_.vfo.TuneStepLock()) return;
    const int32_t w = knob(PicScopeIndex).LastWheelMsg.wParam;
    // Each direction sets its own request and clears the other; a zero delta leaves both as they
    // were.
    if (w > 0) {
        p_.state.TuneUpRequest = true;
        p_.state.TuneDownRequest = false;
    } else if (w < 0) {
        p_.state.TuneDownRequest = true;
        p_.state.TuneUpRequest = false;
    }
}

// ---- Display

void KnobRoutines::SetChn1Gain() {
    analyser().setChn1Gain(knob(kScopeChn1GainKnob).Value);
}
void KnobRoutines::SetChn1Shift() {
    analyser().setChn1Shift(knob(kScopeChn1ShiftKnob).Value);
}
void KnobRoutines::SetChn2Gain() {
    analyser().setChn2Gain(knob(kScopeChn2GainKnob).Value);
}
void KnobRoutines::SetChn2Shift() {
    analyser().setChn2Shift(knob(kScopeChn2ShiftKnob).Value);
}

void KnobRoutines::SetSpectrumSmooth() {
    if (SpectrumSmoothBusy_) return;
    const ScopedFlag busy(SpectrumSmoothBusy_);
    ScrollLabel& k = knob(lblSpectrumSmoothIndex);
    analyser().setSpectrumSmooth(CLng(k.Value));
    writeCaption(k);
}

void KnobRoutines::SetY1Bright() {
    if (Y1BrightBusy_) return;
    const ScopedFlag busy(Y1BrightBusy_);
    analyser().SetChannelBrightness(0, runtime::CInt(knob(lblY1BrightIndex).Value));
}

void KnobRoutines::SetY2Bright() {
    if (Y2BrightBusy_) return;
    const ScopedFlag busy(Y2BrightBusy_);
    analyser().SetChannelBrightness(1, runtime::CInt(knob(lblY2BrightIndex).Value));
}

void KnobRoutines::SetFrameRate() {
    if (FrameRateBusy_) return;
    const ScopedFlag busy(FrameRateBusy_);
    ScrollLabel& k = knob(lblFrameRateIndex);
    analyser().setFrameRate(CLng(k.Value));
    writeCaption(k);
}

// resumeNext runs each step and carries on past an error, so a failed step leaves its variable as
// it was: mode stays -1 and neither branch runs, and m stays 1.
void KnobRoutines::SetScopeXWidth() {
    using runtime::resumeNext;
    ScrollLabel& width = knob(kScopeXWidthKnob);
    ScrollLabel& centre = knob(kScopeXCentreKnob);
    int32_t mode = -1;
    resumeNext([&] { mode = analyser().mode(); });
    double m = 1;
    resumeNext([&] {
        if (analyser().IQMode()) m = 2;
    });

    if (mode == 0) {
        resumeNext([&] { spanLimit_ = CLng(width.Max); });
        resumeNext([&] { span_ = CLng(width.Value); });
        // The start truncates half the span while the stop rounds it: centre 500 and span 101 give
        // start 450 and stop 551, which are then clamped to 0 and to the knob's maximum.
        resumeNext([&] { spanStart_ = CLng(centre.Value - static_cast<double>(halved(span_))); });
        if (spanStart_ < 0) spanStart_ = 0;
        resumeNext([&] { spanStop_ = CLng(centre.Value + std::trunc(span_ / 2.0 + 0.5)); });
        if (spanStop_ > spanLimit_) spanStop_ = spanLimit_;
        resumeNext([&] { analyser().setStartBin(spanStart_); });
        resumeNext([&] { analyser().setStopBin(spanStop_); });
    } else if (mode == 1) {
        // In mode 1 the span counts from the knob's minimum and is held between 10 and the limit;
        // the bins run from 0 to span - 1.
        resumeNext([&] { spanLimit_ = CLng(static_cast<double>(width.Max) - width.Min); });
        resumeNext([&] { span_ = CLng(static_cast<double>(width.Value) - width.Min); });
        span_ = std::max(span_, 10);
        span_ = std::min(span_, spanLimit_);
        resumeNext([&] { analyser().setScreenWidth(span_); });
        resumeNext([&] { analyser().setStartBin(0); });
        resumeNext([&] { analyser().setStopBin(span_ - 1); });
    }

    // The frequency at the display's centre, in every mode.
    resumeNext([&] {
        // m is 2 for I/Q, so each bin covers twice the hertz.
        writeCaption(centre, (centre.Value + 1.0) * analyser().HzPerBin() * m + analyser().FOffset());
    });
    // The span is read back from the analyser, so the width caption shows the bins it actually
    // holds.
    resumeNext([&] {
        span_ = runtime::checkedNarrow<int32_t>(static_cast<int64_t>(analyser().StopBin()) -
                                                analyser().StartBin());
    });
    // Hertz or seconds per division of the twelve-division graticule.
    if (mode == 0)
        resumeNext([&] { writeCaption(width, analyser().HzPerBin() * m * (span_ + 1.0) / 12.0); });
    else if (mode == 1)
        resumeNext([&] { writeCaption(width, (span_ + 1.0) * Nerix::kBlockSeconds / 12.0); });
}

// In mode 0 the centre changes the bins, so the width routine recomputes them. In mode 1 the
// centre does not move the bins; the width is reapplied without resumeNext, its limit is the plain
// maximum, and no caption is rewritten.
void KnobRoutines::SetScopeXCentre() {
    if (ScopeXCentreBusy_) return;
    const ScopedFlag busy(ScopeXCentreBusy_);
    const int32_t mode = analyser().mode();
    if (mode == 0) {
        SetScopeXWidth();
    } else if (mode == 1) {
        const ScrollLabel& width = knob(kScopeXWidthKnob);
        spanLimit_ = CLng(width.Max);
        span_ = CLng(static_cast<double>(width.Value) - width.Min);
        span_ = std::max(span_, 10);
        span_ = std::min(span_, spanLimit_);
        analyser().setScreenWidth(span_);
        analyser().setStartBin(0);
        analyser().setStopBin(span_ - 1);
    }
}

// ---- Filters

void KnobRoutines::lblFilterHi_Wheel() {
    if (FilterHiBusy_) return;
    const ScopedFlag busy(FilterHiBusy_);
    MouseOverS::lblFilterHi_Wheel(p_.state, knob(kFilterHiKnob).Value);
}

void KnobRoutines::lblFilterLo_Wheel() {
    if (FilterLoBusy_) return;
    const ScopedFlag busy(FilterLoBusy_);
    MouseOverS::lblFilterLo_Wheel(p_.state, knob(kFilterLoKnob).Value);
}

void KnobRoutines::SetIFHi() {
    if (IFHiBusy_) return;
    const ScopedFlag busy(IFHiBusy_);
    ScrollLabel& k = knob(kIFHiKnob);
    MouseOverS::SetIFHi(p_.state, p_.tables, k.Value);
    writeCaption(k);
}

void KnobRoutines::SetIFLo() {
    if (IFLoBusy_) return;
    const ScopedFlag busy(IFLoBusy_);
    ScrollLabel& k = knob(kIFLoKnob);
    MouseOverS::SetIFLo(p_.state, p_.tables, k.Value);
    writeCaption(k);
}

// ---- Noise reduction and volume

void KnobRoutines::SetNB() {
    // k.Updating stays raised through both DoEvents calls, so the twins' change handlers, which
    // run during the pump, leave the knob alone.
    if (SetNBBusy_) return;
    const ScopedFlag busy(SetNBBusy_);
    ScrollLabel& k = knob(kNBKnob);
    // The twins' own handlers leave the knob alone while it moves them.
    const ScopedFlag updating(k.Updating);
    writeCaption(k, MouseOverS::SetNB(p_.state, k.Value, k.Max, k.Min));
    const int32_t position = CLng(k.Value);
    if (p_.twins.sldNB) p_.twins.sldNB(position);
    runtime::DoEvents();
    if (p_.twins.dialNB) p_.twins.dialNB(position);
    runtime::DoEvents();
}

// The twins are moved first; the volume is applied and captioned last, from the knob's value.
void KnobRoutines::SetOutVol() {
    if (SetOutVolBusy_) return;
    const ScopedFlag busy(SetOutVolBusy_);
    const int32_t position = CLng(knob(kOutVolKnob).Value);
    if (p_.twins.dialOutVol) p_.twins.dialOutVol(position);
    runtime::DoEvents();
    if (p_.twins.sldOutVolume) p_.twins.sldOutVolume(position);
    runtime::DoEvents();
    ApplyOutVol();
}

// A value from -50 up to but not including -1 returns no caption and leaves the attenuation
// unchanged. Otherwise, for example, 500 gives a factor of 1.5 and "+3.5", and -1000 gives
// "-20.0".
void KnobRoutines::ApplyOutVol() {
    ScrollLabel& k = knob(kOutVolKnob);
    const auto caption = MouseOverS::ApplyOutVol(p_.state, k.Value, k.Format);
    if (caption && k.Label) k.Label->setCaption(*caption);
}

// ---- Notch

void KnobRoutines::SetNotchCentre() {
    // Two guards apply: this routine's own flag and the state's NotchBusy. When either is set, it
    // returns without writing the caption.
    if (NotchCentreBusy_) return;
    const ScopedFlag busy(NotchCentreBusy_);
    ReceiverState& st = p_.state;
    ScrollLabel& k = knob(kNotchCKnob);
    if (st.NotchBusy) return;
    {
        const ScopedFlag notch(st.NotchBusy);
        double c = k.Value;
        // For an IF notch the knob is an offset from BaseIF, placed above when HiSideLo differs
        // from IQMode. With width 201, halved gives 100, so the edges are centre - 100 and centre
        // + 100.
        if (st.NotchType != NotchType::AF) {
            // An IF notch sits on the side of the IF the signal is on.
            const bool above = p_.vfo.HiSideLo() != st.IQMode;
            c = above ? st.BaseIF + static_cast<double>(k.Value) : st.BaseIF - static_cast<double>(k.Value);
        }
        st.NotchCentre = CLng(c);
        st.NotchLow = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} - halved(st.NotchWidth));
        st.NotchHigh = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} + halved(st.NotchWidth));
        // The notch is marked for a rebuild only while the notch filter is active.
        if (filters().NotchFilter.Active) st.NotchDirty = true;
    }
    writeCaption(k);
}

// The previous width is saved before the new one is written, and the caption is written before the
// state changes. Only the low edge is clamped at 0.
void KnobRoutines::SetNotchWidth() {
    if (NotchWidthBusy_) return;
    const ScopedFlag busy(NotchWidthBusy_);
    ReceiverState& st = p_.state;
    ScrollLabel& k = knob(kNotchWKnob);
    st.NotchWidthPrevious = st.NotchWidth;
    writeCaption(k);
    st.NotchWidth = CLng(k.Value);
    st.NotchLow = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} - halved(st.NotchWidth));
    if (st.NotchLow <= 0) st.NotchLow = 0;
    st.NotchHigh = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} + halved(st.NotchWidth));
    st.NotchDirty = true;
}

// ---- AGC

frontpanel::AgcPreset& KnobRoutines::agcRow() {
    // Returns the preset row for the current AGC mode. The attack and decay routines write the
    // knob's tenths back into it, so the preset keeps the new setting.
    return frontpanel::agcPresetRow(p_.tables, p_.state.AGCMode, "AgcPresetRow");
}

void KnobRoutines::SetAGCAttack() {
    if (AGCAttackBusy_) return;
    const ScopedFlag busy(AGCAttackBusy_);
    ScrollLabel& k = knob(kAGCAttackKnob);
    // Knob 100 gives 10 ms, and 10 × 23.4375 gives 234 history entries.
    writeCaption(k, MouseOverS::SetAGCAttack(p_.state, p_.nerix, k.Value));
    agcRow().Attack = CLng(k.Value);
}

void KnobRoutines::SetAGCDecay() {
    if (AGCDecayBusy_) return;
    const ScopedFlag busy(AGCDecayBusy_);
    ScrollLabel& k = knob(kAGCDecayKnob);
    // Knob 5000 gives 500 ms, which works out to about 24000 samples and is clamped to 2048.
    writeCaption(k, MouseOverS::SetAGCDecay(p_.state, k.Value));
    agcRow().Decay = CLng(k.Value);
}

// ---- BFO and IF shift

void KnobRoutines::SetBFO() {
    // The IF-shift knob takes the signed offset first; with the low-side LO, 800 becomes -800.
    // SetIFShift then applies and captions it, and MouseOverS::SetBFO recomputes MixerCentre from
    // that same offset and sets NcoIncrement.
    if (BFOBusy_) return;
    const ScopedFlag busy(BFOBusy_);
    ScrollLabel& bfo = knob(lblBFOIndex);
    // The IF-shift knob follows the offset and shows it.
    knob(lblIFShiftIndex).Value = static_cast<float>(MouseOverS::BfoOffsetOf(p_.state, bfo.Value));
    SetIFShift();
    writeCaption(bfo, MouseOverS::SetBFO(p_.state, bfo.Value));
}

void KnobRoutines::SetIFShift() {
    if (IFShiftBusy_) return;
    const ScopedFlag busy(IFShiftBusy_);
    ScrollLabel& k = knob(lblIFShiftIndex);
    MouseOverS::SetIFShift(p_.state, k.Value);
    writeCaption(k);
}

// Only stores the value; the receiver state changes when SetBFO next runs.
void KnobRoutines::setBfoValue(float hertz) {
    knob(lblBFOIndex).Value = hertz;
}

// ---- Shaft encoder

void KnobRoutines::QueueEncoderBits(const comm::ModemEvent& event) {
    // With the shaft encoder disabled, events are dropped and lastEncoderBits_ keeps its old
    // value. Without an encoder, the bits are recorded but go no further.
    if (!p_.state.EnableShaftEncoder) return;
    lastEncoderBits_ = event.modemStatus;
    if (p_.encoder) p_.encoder->QueueEncoderBits(event);
}

} // namespace MouseOverS
