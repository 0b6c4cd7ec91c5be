// The AGC, noise-reduction, notch, mute, volume and balance controls' handlers.
#include "frontpanel/LevelControls.h"

#include <cmath>

#include "frame/NumberFormat.h"
#include "frame/ScopedFlag.h"
#include "frontpanel/KnobApply.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

namespace frontpanel {

namespace {

// The Button value the mouse-down handlers take as a right click; any other value leaves the
// slider alone.
constexpr int16_t kRightButton = 2;
// The values kept in NotchMode: option button 0 or 1 and the Auto box's value 0 or 1 map straight
// onto them.
constexpr int32_t kManualNotch = 0, kAutomaticNotch = 1;
// A right click on the width slider gives the notch this width (Hz).
constexpr int32_t kDefaultNotchWidth = 200;

// Integer division truncates, so an odd width loses a hertz: centre 1000 and width 201 give edges
// 900 and 1100.
int32_t halved(int32_t v) {
    return v / 2;
}

} // namespace

// Each control's event is bound to a lambda capturing this, which is one reason copying is
// deleted. The filter bank and notch overlay may be null here; they are checked only when a
// handler reaches them.
LevelControls::LevelControls(ReceiverState& state, Nerix::Wrappers& nerix, CtlArray& ctlArray,
                             FilterTables& tables, MouseOverS::KnobRoutines& routines,
                             Nerix::FilterBank* filters, NotchOverlay* display)
    : state_(state), nerix_(nerix), ctlArray_(ctlArray), tables_(tables), routines_(routines),
      filters_(filters), display_(display) {
    chkAGC.Click = [this] { chkAGC_Click(); };
    optAGC.Click = [this](int16_t i) { optAGC_Click(i); };
    sldAGCAttack.Change = [this] { sldAGCAttack_Change(); };
    sldAGCDecay.Change = [this] { sldAGCDecay_Change(); };
    chkNB.Click = [this] { chkNB_Click(); };
    sldNB.Change = [this] { sldNB_Change(); };
    dialNB.Change = [this] { dialNB_Change(); };
    chkNotchOn.Click = [this] { chkNotchOn_Click(); };
    chkNotchAuto.Click = [this] { chkNotchAuto_Click(); };
    optNotch.Click = [this](int16_t i) { optNotch_Click(i); };
    chkNotchType.Click = [this] { chkNotchType_Click(); };
    chkNotchMirror.Click = [this] { chkNotchMirror_Click(); };
    sldNotch.Change = [this] { sldNotch_Change(); };
    sldNotchWidth.Change = [this] { sldNotchWidth_Change(); };
    chkMute.Click = [this] { chkMute_Click(); };
    sldOutVolume.Change = [this] { sldOutVolume_Change(); };
    dialOutVol.Change = [this] { dialOutVol_Change(); };
    sldBalance.Change = [this] { sldBalance_Change(); };
}

Nerix::FilterBank& LevelControls::filters() {
    // Steps a handler took before this call stay applied: chkNotchOn_Click has already set
    // NotchActive when a missing bank raises here.
    if (!filters_) runtime::raise(runtime::err::kObjectNotSet, "NotchFilter");
    return *filters_;
}

NotchOverlay& LevelControls::display() {
    if (!display_) runtime::raise(runtime::err::kObjectNotSet, "SpectrumAnalyser");
    return *display_;
}

// ---- AGC

void LevelControls::chkAGC_Click() {
    // Any value other than 1 counts as off.
    const bool on = chkAGC.Value() == 1;
    state_.AGCOn = on;
    chkAGC.setForeColor(on ? ui::kChosenColour : ui::kOtherColour);
    // The attack and decay knobs stay disabled for as long as the AGC is off.
    knob(kAGCAttackKnob).Disabled = !on;
    knob(kAGCDecayKnob).Disabled = !on;
}

void LevelControls::optAGC_Click(int16_t Index) {
    // setValue with true on the option group can raise this Click again; the busy flag makes that
    // nested call return at once.
    if (optAGCBusy_) return;
    const ScopedFlag busy(optAGCBusy_);
    // While the AGC is off, the clicked button is undone by reselecting the stored mode.
    if (!state_.AGCOn) {
        optAGC.setValue(runtime::checkedNarrow<int16_t>(state_.AGCMode), true);
        return;
    }
    optAGC.recolour(Index);
    optAGC.setValue(Index, true);
    state_.AGCMode = Index;
    // The row's values and defaults go onto both knobs before the knob routines run, so those
    // routines apply the new preset.
    const AgcPreset& r = agcPresetRow(tables_, Index, "AgcPresetRow");
    ScrollLabel& attack = knob(kAGCAttackKnob);
    attack.Value = static_cast<float>(r.Attack);
    attack.Default = static_cast<float>(r.AttackDefault);
    ScrollLabel& decay = knob(kAGCDecayKnob);
    decay.Value = static_cast<float>(r.Decay);
    decay.Default = static_cast<float>(r.DecayDefault);
    routines_.SetAGCAttack();
    routines_.SetAGCDecay();
}

void LevelControls::sldAGCAttack_Change() {
    if (AttackBusy_) return;
    const ScopedFlag busy(AttackBusy_);
    // The level is set through the shared knob routine, and the value it returns is shown in the
    // tooltip.
    const float ms = MouseOverS::SetAGCAttack(state_, nerix_, static_cast<float>(sldAGCAttack.Value()));
    // The two AGC sliders' tooltips name each other's quantity; the texts are kept as users know them.
    sldAGCAttack.setToolTipText("AGC Decay=" + runtime::singleText(ms) + " S");
}

void LevelControls::sldAGCDecay_Change() {
    if (DecayBusy_) return;
    const ScopedFlag busy(DecayBusy_);
    const int32_t ms = MouseOverS::SetAGCDecay(state_, static_cast<float>(sldAGCDecay.Value()));
    sldAGCDecay.setToolTipText("AGC Attack=" + runtime::CStr(int64_t{ms}) + " mS");
}

// ---- Noise reduction

void LevelControls::chkNB_Click() {
    const bool on = chkNB.Value() == 1;
    state_.NBOn = on;
    dialNB.setVisible(on);
    sldNB.setEnabled(on);
    knob(kNBKnob).Disabled = !on;
}

void LevelControls::sldNB_Change() {
    if (sldNBBusy_) return;
    const ScopedFlag busy(sldNBBusy_);
    ScrollLabel& k = knob(kNBKnob);
    // The knob's own routine moves this slider: it has set the level already.
    if (k.Updating) return;
    using runtime::resumeNext;
    // The position is read once, so the knob, the level and the dial all take the same number.
    const int32_t position = sldNB.Value();
    // Each step runs under resumeNext, so a failing step does not stop the ones after it; its
    // result tells whether the step finished.
    resumeNext([&] { k.Value = static_cast<float>(position); });
    float shown = 0;
    const bool levelSet = resumeNext([&] {
        shown = MouseOverS::SetNB(state_, static_cast<float>(position), static_cast<float>(sldNB.Max()),
                                  static_cast<float>(sldNB.Min()));
    });
    // The caption is written only if the level was set, since shown would otherwise still be 0.
    if (levelSet) resumeNext([&] { writeCaption(k, shown); });
    // The dial's change handler sets this slider back; that nested change returns at the
    // sldNBBusy_ check.
    resumeNext([&] { dialNB.setValue(position); });
}

void LevelControls::sldNB_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    // A right click returns the slider to the knob's default, and SetNB then applies it.
    sldNB.setValue(runtime::CLng(knob(kNBKnob).Default));
    routines_.SetNB();
}

void LevelControls::dialNB_Change() {
    if (dialNBBusy_) return;
    const ScopedFlag busy(dialNBBusy_);
    // While the knob's routine is moving the twins, the dial does not push its value back into the
    // slider.
    if (knob(kNBKnob).Updating) return;
    // The slider's Change handler then updates the knob, the level, the caption and this dial; the
    // echo back here stops at dialNBBusy_.
    sldNB.setValue(dialNB.Value());
}

// ---- Notch

void LevelControls::chkNotchOn_Click() {
    ReceiverState& st = state_;
    if (chkNotchOn.Value() == 1) {
        // A selection other than 0 or 1 leaves NotchMode as it was.
        if (optNotch.Selected() == 0) st.NotchMode = kManualNotch;
        if (optNotch.Selected() == 1) st.NotchMode = kAutomaticNotch;
        st.NotchActive = true;
        filters().NotchFilter.Active = true;
        // NotchDirty asks for the notch filter to be rebuilt with the current settings.
        st.NotchDirty = true;
        display().setShowNotch(true);
        knob(kNotchCKnob).Disabled = false;
        knob(kNotchWKnob).Disabled = false;
    } else {
        st.NotchActive = false;
        filters().NotchFilter.Active = false;
        display().setShowNotch(false);
        knob(kNotchCKnob).Disabled = true;
        knob(kNotchWKnob).Disabled = true;
    }
}

void LevelControls::chkNotchAuto_Click() {
    if (NotchAutoBusy_) return;
    const ScopedFlag busy(NotchAutoBusy_);
    // A click made while the notch is off is undone: the box goes back to the stored mode.
    if (!state_.NotchActive) {
        chkNotchAuto.setValue(state_.NotchMode == kAutomaticNotch ? 1 : 0);
        return;
    }
    // The box's value is the mode: 1 is automatic and 0 is manual.
    applyNotchMode(chkNotchAuto.Value());
}

void LevelControls::optNotch_Click(int16_t Index) {
    if (optNotchBusy_) return;
    const ScopedFlag busy(optNotchBusy_);
    // The button is selected before the check, so a refused click has to reselect and recolour the
    // stored mode below.
    optNotch.recolour(Index);
    optNotch.setValue(Index, true);
    if (!state_.NotchActive) {
        const auto stored = runtime::checkedNarrow<int16_t>(state_.NotchMode);
        optNotch.setValue(stored, true);
        optNotch.recolour(stored);
        return;
    }
    applyNotchMode(Index);
}

void LevelControls::applyNotchMode(int32_t mode) {
    ReceiverState& st = state_;
    // The mode is stored first; a value that is neither mode switches nothing else.
    st.NotchMode = mode;
    // These controls appear in the manual mode only.
    ui::PanelControl* manualOnly[] = {&lblNotchC, &lblNotchCDesc, &lblNotchW, &lblNotchWDesc, &chkNotchType};
    if (mode == kManualNotch) {
        for (ui::PanelControl* c : manualOnly)
            c->setVisible(true);
        filters().NotchFilter.Active = true;
        st.NotchDirty = true;
        display().setShowNotch(true);
        // Re-running the type box's handler gives the centre knob the AF or IF range again;
        // NotchActive is true here, so it is not refused.
        chkNotchType_Click();
    } else if (mode == kAutomaticNotch) {
        for (ui::PanelControl* c : manualOnly)
            c->setVisible(false);
        // The automatic notch works on the audio spectrum. The knob's range goes back to the row of the
        // notch type it was showing, so an audio range never replaces the IF notch's.
        ScrollLabel& centre = knob(kNotchCKnob);
        NotchKnobRange& kept = tables_.NotchKnobRanges[st.NotchType != NotchType::AF ? 1 : 0];
        // Braces follow NotchKnobRange's member order: Max, Min, Value. With an IF type, row 1
        // takes the knob's range and row 0 then loads it.
        kept = {centre.Max, centre.Min, centre.Value};
        const NotchKnobRange& audio = tables_.NotchKnobRanges[0];
        centre.Value = audio.Value;
        centre.Max = audio.Max;
        centre.Min = audio.Min;
        filters().NotchFilter.Active = true;
        st.NotchDirty = true;
        display().setShowNotch(true);
    }
}

void LevelControls::chkNotchType_Click() {
    if (NotchTypeBusy_) return;
    const ScopedFlag busy(NotchTypeBusy_);
    ReceiverState& st = state_;
    if (!st.NotchActive) {
        chkNotchType.setValue(st.NotchType != NotchType::AF ? 1 : 0);
        return;
    }
    ScrollLabel& centre = knob(kNotchCKnob);
    NotchKnobRange& audio = tables_.NotchKnobRanges[0];
    NotchKnobRange& intermediate = tables_.NotchKnobRanges[1];
    // Leaving AF keeps only the knob's value in the audio row, whose Max and Min stay as they
    // were; leaving IF does the same for row 1.
    if (chkNotchType.Value() == 1) {
        audio.Value = centre.Value;
        centre.Value = intermediate.Value;
        centre.Max = intermediate.Max;
        centre.Min = intermediate.Min;
    } else {
        intermediate.Value = centre.Value;
        // The audio value comes back as its magnitude, so a stored -700 returns as 700.
        centre.Value = std::fabs(audio.Value);
        centre.Max = audio.Max;
        centre.Min = audio.Min;
    }
    st.NotchType = chkNotchType.Value();
    // The knob routine then applies the new centre.
    routines_.SetNotchCentre();
}

void LevelControls::chkNotchMirror_Click() {
    // While the notch is off, the box goes back to the stored mirror setting.
    if (state_.NotchActive) {
        state_.NotchMirror = chkNotchMirror.Value() == 1;
        state_.NotchDirty = true;
    } else {
        chkNotchMirror.setValue(state_.NotchMirror ? 1 : 0);
    }
}

void LevelControls::sldNotch_Change() {
    ReceiverState& st = state_;
    // Shared with the centre knob's routine: the slider re-applies the centre in force, never its own
    // position.
    if (st.NotchBusy) return;
    const ScopedFlag busy(st.NotchBusy);
    lblNotch.setCaption(NumberFormat::Format(st.NotchCentre, "###0"));
    sldNotch.setToolTipText("Notch Centre : " + NumberFormat::Format(st.NotchCentre, "#,###0 Hz"));
    // The sum is taken in 64 bits before narrowing: centre 1500 and width 200 give edges 1600 and
    // 1400. No floor is applied to the low edge here.
    st.NotchHigh = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} + halved(st.NotchWidth));
    st.NotchLow = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} - halved(st.NotchWidth));
    // A rebuild is requested only while the filter is active.
    if (filters().NotchFilter.Active) st.NotchDirty = true;
    ScrollLabel& centre = knob(kNotchCKnob);
    centre.Value = static_cast<float>(st.NotchCentre);
    writeCaption(centre);
}

void LevelControls::sldNotchWidth_Change() {
    if (NotchWidthBusy_) return;
    const ScopedFlag busy(NotchWidthBusy_);
    ReceiverState& st = state_;
    // The slider runs inverted; its position is mapped before it becomes a width.
    st.NotchWidth = sldNotchWidth.inverted(sldNotchWidth.Value());
    lblNotchWidth.setCaption(NumberFormat::Format(st.NotchWidth, "###0"));
    st.NotchLow = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} - halved(st.NotchWidth));
    // A low edge below 1 becomes 0: centre 50 and width 200 give -50, which is stored as 0.
    if (st.NotchLow < 1) st.NotchLow = 0;
    st.NotchHigh = runtime::checkedNarrow<int32_t>(int64_t{st.NotchCentre} + halved(st.NotchWidth));
    sldNotchWidth.setToolTipText("Notch Width : " + NumberFormat::Format(st.NotchWidth, "#,###0 Hz"));
    st.NotchDirty = true;
}

void LevelControls::sldNotchWidth_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    // Summed in 64 bits: for the 10 to 1000 slider the position is 810, which maps back to the 200
    // Hz default.
    sldNotchWidth.setValue(int64_t{sldNotchWidth.Max()} + sldNotchWidth.Min() - kDefaultNotchWidth);
}

// ---- Mute, volume and balance

void LevelControls::chkMute_Click() {
    const bool on = chkMute.Value() == 1;
    chkMute.setForeColor(on ? ui::kChosenColour : ui::kOtherColour);
    // Muting only sets the flag in the receiver state; the colour shows the switch.
    state_.MuteAf = on;
}

void LevelControls::sldOutVolume_Change() {
    if (OutVolumeBusy_) return;
    const ScopedFlag busy(OutVolumeBusy_);
    const int32_t position = sldOutVolume.Value();
    // The knob takes the position first, so the dial and the volume routine see the new value.
    knob(kOutVolKnob).Value = static_cast<float>(position);
    runtime::DoEvents();
    // The dial's change handler sets this slider back; that nested change stops at OutVolumeBusy_.
    dialOutVol.setValue(position);
    // The volume is applied only after the knob holds the new position.
    routines_.ApplyOutVol();
}

void LevelControls::sldOutVolume_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    const int32_t before = sldOutVolume.Value();
    sldOutVolume.setValue(runtime::CLng(knob(kOutVolKnob).Default));
    // Set by code the handler has run on a change; otherwise it runs by name, once either way.
    if (sldOutVolume.Value() == before) sldOutVolume_Change();
}

void LevelControls::sldOutVolume_MouseMove() {
    // Hovering gives the slider the keyboard focus.
    sldOutVolume.SetFocus();
}

void LevelControls::dialOutVol_Change() {
    if (dialOutVolBusy_) return;
    const ScopedFlag busy(dialOutVolBusy_);
    const int32_t value = dialOutVol.Value();
    knob(kOutVolKnob).Value = static_cast<float>(value);
    runtime::DoEvents();
    // The slider's Change handler then applies the volume; its echo to this dial stops at
    // dialOutVolBusy_.
    sldOutVolume.setValue(value);
}

void LevelControls::sldBalance_Change() {
    // Positions from -20000 to 20000 become -2.0 to 2.0: position 1234 gives 0.1234.
    const float balance = static_cast<float>(sldBalance.Value()) / 10000.0f;
    state_.SoundcardCorrectionAmpBalance = balance;
    // The tooltip shows the magnitude only, to four decimals.
    sldBalance.setToolTipText("IQ Imbalance=" + NumberFormat::Format(std::fabs(balance), "#0.0000"));
}

// ---- The twins' set-up

TwinSetUp LevelControls::twinSetUp() {
    using runtime::CLng;
    // The four closures capture this, so they must run while this object exists.
    TwinSetUp t;
    t.nbSlider = [this](const ScrollLabel& nb) {
        sldNB.setMax(CLng(nb.Max));
        sldNB.setMin(CLng(nb.Min));
        sldNB.setSmallChange(CLng(nb.Step));
        sldNB.setLargeChange(CLng(nb.Step));
        // The span is taken in double, and a tick is a tenth of it: 1 to 10000 gives 999.9,
        // rounded by CLng.
        sldNB.setTickFrequency(CLng((static_cast<double>(sldNB.Max()) - sldNB.Min()) / 10));
        sldNB.Tag = nb.Format;
        sldNB.setValue(0);
        // The handler is also called by name, so the level and caption are applied even when the
        // position was already 0.
        sldNB_Change();
    };
    t.nbDial = [this](const ScrollLabel& nb) {
        dialNB.setLimits(CLng(nb.Min), CLng(nb.Max));
        dialNB.Tag = nb.Format;
        dialNB.setValue(0);
        // Called by name, so the dial's handler runs even when its value did not change.
        dialNB_Change();
    };
    t.volDial = [this](const ScrollLabel& vol) {
        dialOutVol.setLimits(CLng(vol.Min), CLng(vol.Max));
        // The volume twins start at the knob's current value, not at 0.
        dialOutVol.setValue(CLng(vol.Value));
    };
    t.volSlider = [this](const ScrollLabel& vol) {
        sldOutVolume.setMax(CLng(vol.Max));
        sldOutVolume.setMin(CLng(vol.Min));
        // The tick spacing uses the knob's range, not the limits read back from the slider.
        sldOutVolume.setTickFrequency(CLng((static_cast<double>(vol.Max) - vol.Min) / 10));
        sldOutVolume.setSmallChange(CLng(vol.Step));
        sldOutVolume.setLargeChange(CLng(vol.Step));
        sldOutVolume.setValue(CLng(vol.Value));
    };
    return t;
}

} // namespace frontpanel
