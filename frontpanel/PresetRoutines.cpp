// Settings blocks put into force, captured and stored.
#include "frontpanel/PresetRoutines.h"

#include <cmath>

#include "frame/NumberFormat.h"
#include "frame/ScopedFlag.h"
#include "frontpanel/FrontPanelCore.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"
#include "recorder/clsWavFile.h"

namespace frontpanel {

namespace {

using runtime::checkedNarrow;
using runtime::CLng;

// Maps a tick to the 1 or 0 that a checkbox value takes.
int16_t box(bool ticked) {
    return ticked ? 1 : 0;
}

// Narrows a block's 32-bit index through checkedNarrow to the 16-bit form that the option buttons
// and click handlers here take.
int16_t index16(int32_t value) {
    return checkedNarrow<int16_t>(value);
}

// Row of the AGC preset table that a block's own attack and decay are written into; applyAgc
// switches the AGC mode to this row.
constexpr int32_t kPresetAgcRow = 4;

} // namespace

// Hands the tuned frequency to the recorder's wave file object as a new log record.
void WavFileLog::NewLogRecord(int32_t tunedFrequency) {
    wav_.NewLogRecord(tunedFrequency);
}

PresetRoutines::PresetRoutines(FrontPanelCore& core, FrequencyLog* log, std::function<std::string()> clock)
    : core_(core), log_(log), clock_(std::move(clock)) {}

// Does nothing when no log was given; otherwise it records the frequency the VFO is tuned to,
// which ApplyPreset calls for once everything else is in force.
void PresetRoutines::logFrequency() {
    if (log_) log_->NewLogRecord(core_.vfo.TunedFrequency());
}

// Sets knob k's value and then runs its own Apply handler, or, when it has none, the routine that
// the core's routines hold for index k, if there is one; the caption is written last so it shows
// the value after the apply.
void PresetRoutines::setKnob(int16_t k, double value) {
    ScrollLabel& knob = knobAt(core_.ctlArray, k);
    knob.Value = static_cast<float>(value);
    if (knob.Apply)
        knob.Apply();
    else if (const auto apply = core_.routines.applyOf(k))
        apply();
    writeCaption(knob);
}

// Returns at once while an apply is already running, so click handlers that lead back here cannot
// nest; both flags are held by ScopedFlag guards for the scope of this call.
void PresetRoutines::ApplyPreset(PresetSettings s) {
    if (ApplyPresetBusy_) return;
    const ScopedFlag busy(ApplyPresetBusy_);
    const ScopedFlag applying(PresetApplying_);
    FrontPanelCore& c = core_;

    // Blocks hold the tuned frequency divided by ten (see CapturePreset), so 711500 becomes
    // 7115000; the product is formed in 64 bits so it cannot overflow before checkedNarrow takes
    // it back to 32.
    c.vfo.setTunedFrequency(checkedNarrow<int32_t>(int64_t{s.FreqCurrent} * 10));
    c.tuning.Display7Seg(c.vfo.FormattedTunedFreq());
    c.view.setLockPictureVisible(c.vfo.TuneStepLock());

    // Each switch is set and then its click handler is run, so the handler acts on the new value.
    c.switches.chkTuneLo.setValue(box(s.LowSideLO));
    c.switches.chkTuneLo_Click();

    c.modes.optMode.setValue(index16(s.DemodMode), true);
    c.modes.optMode_Click(index16(s.DemodMode));

    // Filters, notch and AGC follow the mode, since applyFilters looks up the IF edges for the
    // demodulation mode now in force.
    applyFilters(s);
    applyNotch(s);
    applyAgc(s);

    // The volume knob's value is written directly and SetOutVol then puts it into force, without
    // setKnob's caption write.
    c.ctlArray[kOutVolKnob].Value = s.OutputAttenuation;
    c.routines.SetOutVol();

    logFrequency();
}

void PresetRoutines::applyFilters(const PresetSettings& s) {
    FrontPanelCore& c = core_;
    const ReceiverState& st = c.state;
    FilterControls& f = c.filterControls;
    f.optFilter.setValue(index16(s.FilterMode), true);
    f.optFilter_Click(s.FilterMode);
    // Cleared first, so that a block with music mode on sets it from 0.
    f.chkMusic.setValue(0);
    f.chkMusic.setValue(box(s.MusicModeActive));
    f.chkDynFilter.setValue(box(s.DynFilterActive));

    // A negative edge stands for the edges of the audio preset now in force.
    if (st.FilterMode < 0 || st.FilterMode >= static_cast<int32_t>(c.tables.AfFilterPreset.size()))
        runtime::raise(runtime::err::kSubscriptOutOfRange, "AfFilterPreset");
    // Indexed by the state's filter mode as it stands after optFilter_Click has run, not by the
    // block's own value.
    const AfFilterPresetRow& af = c.tables.AfFilterPreset[static_cast<size_t>(st.FilterMode)];
    setKnob(kFilterHiKnob, s.FilterHi < 0 ? af.Hi : s.FilterHi);
    setKnob(kFilterLoKnob, s.FilterLo < 0 ? af.Lo : s.FilterLo);

    f.chkIFFilter.setValue(box(s.IFFilterActive));
    f.chkIFFilter_Click();
    f.optIFFilter.setValue(index16(s.IFFilterMode), true);
    f.optIFFilter_Click(s.IFFilterMode);

    // Likewise the IF edges: the table's defaults for the IF filter mode and mode now in force.
    const IfFilterRow& ifRow = ifFilterRow(c.tables, st.IFFilterMode, st.DemodMode, "IfFilterTable");
    // A block edge below zero, such as -1, takes the row's DefaultHi or DefaultLo instead.
    setKnob(kIFHiKnob, s.IFFilterHi < 0 ? ifRow.DefaultHi : s.IFFilterHi);
    setKnob(kIFLoKnob, s.IFFilterLo < 0 ? ifRow.DefaultLo : s.IFFilterLo);
    // Runs only after both IF edges are set.
    f.ShowIfEdges();
}

void PresetRoutines::applyNotch(const PresetSettings& s) {
    LevelControls& l = core_.levels;
    l.chkNotchOn.setValue(box(s.NotchActive));
    l.chkNotchOn_Click();
    // Any nonzero notch type ticks the box.
    l.chkNotchType.setValue(box(s.NotchType != 0));
    l.chkNotchType_Click();
    l.optNotch.setValue(index16(s.NotchMode), true);
    l.optNotch_Click(index16(s.NotchMode));
    // The auto box takes the notch mode index itself, not the 0 or 1 that box() gives.
    l.chkNotchAuto.setValue(index16(s.NotchMode));
    l.chkNotchMirror.setValue(box(s.NotchMirror));

    // Centre and width are set after the notch mode, each through setKnob so that their apply
    // routines and captions run.
    setKnob(kNotchCKnob, s.NotchFilterCenter);
    setKnob(kNotchWKnob, s.NotchFilterWidth);
}

void PresetRoutines::applyAgc(const PresetSettings& s) {
    FrontPanelCore& c = core_;
    ReceiverState& st = c.state;
    LevelControls& l = c.levels;
    // A negative AGC mode restores the mode that was saved when an earlier block switched to the
    // preset row, or mode 1 when none was saved.
    if (s.AGCMode < 0) {
        // Back to the mode a block's own attack and decay replaced.
        l.optAGC_Click(index16(agcModeSaved_ ? savedAgcMode_ : 1));
    } else {
        l.chkAGC.setValue(box(s.AGCOn));
        // Saves the current mode only when it is below the preset row, so a second block applied
        // in a row does not overwrite the saved mode with 4.
        if (st.AGCMode < kPresetAgcRow) {
            savedAgcMode_ = st.AGCMode;
            agcModeSaved_ = true;
            st.AGCMode = kPresetAgcRow;
        }
        AgcPreset& row = agcPresetRow(c.tables, kPresetAgcRow, "AgcPresetRow");
        // The block's values go into the shared table row before optAGC_Click selects it, so the
        // click picks them up.
        row.Attack = CLng(s.AGCAttack);
        row.Decay = CLng(s.AGCDecay);
        l.optAGC_Click(kPresetAgcRow);
        c.ctlArray[kAGCAttackKnob].Value = s.AGCAttack;
        c.ctlArray[kAGCDecayKnob].Value = s.AGCDecay;
    }
    // Both paths end by putting the attack and decay knobs into force.
    c.routines.SetAGCAttack();
    c.routines.SetAGCDecay();
}

void PresetRoutines::ApplyPresetGuarded(const PresetRec& preset) {
    // Has its own guard, apart from ApplyPreset's; a block with FreqCurrent below 1, such as an
    // unused one holding 0, is not applied.
    if (ApplyPresetGuardedBusy_) return;
    const ScopedFlag busy(ApplyPresetGuardedBusy_);
    if (preset.Settings.FreqCurrent < 1) return;
    ApplyPreset(preset.Settings);
}

void PresetRoutines::CapturePreset(PresetSettings& b) const {
    const FrontPanelCore& c = core_;
    const ReceiverState& st = c.state;
    // Marks the block as changed.
    b.Dirty = true;
    // Stores the tuned frequency divided by ten, so 7115000 gives 711500, which ApplyPreset
    // multiplies back.
    b.FreqCurrent = CLng(c.vfo.TunedFrequency() / 10.0);
    // Both side flags are set, the low one as the inverse of the high one.
    b.HiSideLO = st.HiSideLoActive;
    b.LowSideLO = !st.HiSideLoActive;
    b.FilterMode = st.FilterMode;
    b.FilterHi = st.FilterHi;
    b.FilterLo = st.FilterLo;
    b.MusicModeActive = st.MusicModeActive;
    b.DynFilterActive = st.DynFilterActive;
    b.IFFilterActive = st.IFFilterActive;
    b.IFFilterMode = st.IFFilterMode;
    b.IFFilterHi = st.IFFilterHi;
    b.IFFilterLo = st.IFFilterLo;
    b.AGCOn = st.AGCOn;
    b.AGCMode = st.AGCMode;
    b.NotchActive = st.NotchActive;
    b.NotchMode = st.NotchMode;
    b.NotchType = st.NotchType;
    b.NotchMirror = st.NotchMirror;
    // Attack and decay come from the AGC table row of the current mode, not from the knobs; after
    // a block has been applied that is row 4, which applyAgc filled.
    const AgcPreset& row = agcPresetRow(core_.tables, st.AGCMode, "AgcPresetRow");
    b.AGCAttack = static_cast<float>(row.Attack);
    b.AGCDecay = static_cast<float>(row.Decay);
    // Notch centre and width are read from the knob values.
    b.NotchFilterCenter = CLng(c.ctlArray[kNotchCKnob].Value);
    b.NotchFilterWidth = CLng(c.ctlArray[kNotchWKnob].Value);
    b.DemodMode = st.DemodMode;
    b.OutputAttenuation = c.ctlArray[kOutVolKnob].Value;
}

void PresetRoutines::StorePresetFromCurrent(PresetRec& p) const {
    // Caption and description name the frequency this store captures. Named from the one the preset held
    // before, they were right only after the release stored again, and a release refused while the
    // press's apply let events run left an unused preset's "0" on the button and in the band plan.
    p.When = clock_();
    // Capture comes first so that caption and description use the frequency just read.
    CapturePreset(p.Settings);
    // The caption shows FreqCurrent divided by 1000 with no decimals, and the description shows
    // FreqCurrent with the user's digit grouping.
    p.Caption = NumberFormat::Format(p.Settings.FreqCurrent / 1000.0, "#0");
    p.Description = NumberFormat::Format(p.Settings.FreqCurrent, "#,###0 Hz", NumberFormat::userSeparators());
}

} // namespace frontpanel
