// Apply, statement by statement in its fixed order.
#include "config/ConfigApply.h"

#include <initializer_list>

#include "config/ApplyRun.h"
#include "config/ConfigNumbers.h"
#include "platform/runtime/Text.h"

namespace config {

namespace detail {

namespace {

// A status call of the sound engine: a number other than 0 fails the statement with that error.
template <class Call> void engineStatus(const char* what, Call&& call) {
    // The status is scoped to the if. A nonzero value is raised as an error, so the surrounding
    // resumeNext records that statement as skipped and the next engine call still runs.
    if (const int32_t status = call(); status != 0) runtime::raise(status, what);
}

} // namespace

using runtime::resumeNext;

// Before anything changes, under the section of the model in use.
void ApplyRun::saveSettings() {
    // Each save gets its own resumeNext, so a save that fails (the tests make the oscillator's
    // fail) skips only itself.
    resumeNext([&] { vfo().SaveSettings(); }, log_, "Vfo.SaveSettings");
    resumeNext([&] { osc().SaveSettings(); }, log_, "Vfo.OscType.SaveSettings");
    // handlerOf(osc()) is the line now attached to the oscillator. In the tests this is
    // ParallelLine.
    resumeNext([&] { handlerOf(osc()).SaveSettings(); }, log_, "Vfo.OscType.IFHandler.SaveSettings");
}

// A new VFO, and the receiver of the chosen model built on it.
void ApplyRun::changeModel() {
    // The VFO is replaced first, so the IF, LO side, clock and multiplier steps that follow act on
    // the new one. The tests log them as "Vfo#2".
    resumeNext([&] { rx_.ReplaceVfo(); }, log_, "Vfo (new)");
    resumeNext(
        [&] {
            // With no list entry selected, the raise skips only this assignment. SDRModelNo keeps
            // the model in use, and InitialiseRX below rebuilds that model (the test logs
            // InitialiseRX(2)).
            if (!in_.SelectedModel) runtime::raise(runtime::err::kInvalidPropertyArrayIndex, "cboSDRModel");
            state_.SDRModelNo = *in_.SelectedModel;
        },
        log_, "SDRModelNo");
    // The BFO knob is zeroed and SetBFO runs before InitialiseRX builds the receiver for the
    // model.
    resumeNext([&] { knobs().setValue(lblBFOIndex, 0.0f); }, log_, "ctlArray(lblBFOIndex).Value");
    resumeNext([&] { knobs().SetBFO(); }, log_, "MouseOverS.SetBFO");
    resumeNext([&] { rx_.InitialiseRX(); }, log_, "modSetupRX.InitialiseRX");
}

// Whatever the model in use.
void ApplyRun::changeRig() {
    // The description below is looked up from the rig number read back from the oscillator, so the
    // number has to be set first. In the test, rig 101 gives "Yaesu:FT-847".
    resumeNext([&] { hamlib().setRigNo(m_.NewHamLibRigNo); }, log_, "HamlibOsc.RigNo");
    resumeNext([&] { hamlib().setRigDesc(ports_.RigList.RigDescFromNo(hamlib().RigNo())); }, log_,
               "HamlibOsc.RigDesc");
    // The oscillator saves only after both the number and the description are in.
    resumeNext([&] { hamlib().SaveSettings(); }, log_, "HamlibOsc.SaveSettings");
}

// 0 passes: the "Hamlib" model's IF is 0.
bool ApplyRun::ifAndLoSide() {
    // Text that does not read as a number gives 0 and passes the check, for example "" or "abc".
    // Blanks between groups are read through, so "0 012 000" gives 12000.
    const double f = lenientNumber(in_.IFFrequency);
    // Only a negative IF refuses. The false return ends Apply after the message, with the model
    // and rig steps already done.
    if (f < 0) {
        message("IF Frequency must be greater than 0.0 MHZ", caption_ + " CLKIN - ERROR");
        return false;
    }
    resumeNext([&] { vfo().setHiSideLo(!in_.LoLO); }, log_, "Vfo.HiSideLo");
    // CLng rounds half to even: "2.5" sets 2 and "3.5" sets 4.
    resumeNext([&] { vfo().setIFFrequency(runtime::CLng(f)); }, log_, "Vfo.IFFrequency");
    resumeNext([&] { vfo().setAutoUpdate(in_.AutoDDSRefresh); }, log_, "Vfo.AutoUpdate");
    return true;
}

// The bound is 1 Hz: the software oscillator's clock of 48000 Hz passes.
bool ApplyRun::clockAndMultipliers() {
    // This reading is the same lenient one as the IF, so "" and "0" give 0 and are refused, while
    // "&H100" reads 256.
    const double c = lenientNumber(in_.DDSClkin);
    if (c <= 1) {
        message("CLKIN must be greater than 1.0000 MHZ", caption_ + " CLKIN - ERROR");
        return false;
    }
    // The oscillator is initialised before its crystal and clock are set, and before the first
    // Refresh.
    resumeNext([&] { osc().Initialise(); }, log_, "Vfo.OscType.Initialise");
    // The crystal goes to SoftDdsOsc only for a model without VFO control. If the text does not
    // read as a whole number, typed returns nothing, so the statement is skipped and its label
    // joins the list shown at the end.
    if (!state_.VFOControl) {
        // The dialog shows the crystal with blanks between its digit groups after a model choice.
        if (const auto xtal =
                typed(kXtalFrequencyLabel, [&] { return strictLong(in_.XtalFrequency, separators_, true); }))
            resumeNext([&] { present(rx_.Objects().SoftDdsOsc, "SoftDdsOsc").setBaseFrequency(*xtal); }, log_,
                       "SoftDdsOsc.BaseFrequency");
    }
    // ClkIn takes the unrounded value, so "1.5" is set as 1.5.
    resumeNext([&] { osc().setClkIn(c); }, log_, "Vfo.OscType.ClkIn");
    // The VFO is refreshed once after the clock, and again after both multipliers so it is
    // recomputed with them.
    resumeNext([&] { vfo().Refresh(); }, log_, "Vfo.Refresh");
    // An index of -1 (text typed into the list) leaves the multiplier unset and adds a trace line.
    multiplier("Vfo.OscMultiplier", in_.VFOMultIndex, [&](int32_t v) { vfo().setOscMultiplier(v); });
    multiplier("Vfo.PLLMultiplier", in_.PLLMultiplierIndex, [&](int32_t v) { vfo().setPLLMultiplier(v); });
    resumeNext([&] { vfo().Refresh(); }, log_, "Vfo.Refresh");
    return true;
}

// Device 0 names no device: an empty list, or none chosen, leaves the engine alone.
void ApplyRun::soundDevices() {
    // A negative index means that list has no entry chosen, and both lists need one.
    if (in_.PlayDeviceIndex < 0 || in_.CapDeviceIndex < 0) {
        log_.leftOut("SoundCard devices", "a device list has no entry chosen");
        return;
    }
    // Engine device numbers are list indices plus one, so index 2 is device 3.
    const int32_t p = in_.PlayDeviceIndex + 1;
    const int32_t q = in_.CapDeviceIndex + 1;
    // An unchanged pair, compared with the filling or the last Apply, touches nothing, so a
    // running sound is not stopped.
    if (p == m_.InitialPlaybackDevice && q == m_.InitialCaptureDevice) return;
    // A missing engine (the bare ports in the tests) is only logged as left out.
    if (!ports_.Sound) {
        log_.leftOut("SoundCard devices", "there is no sound engine");
        return;
    }
    bool running = false;
    // If InAction itself fails, running stays false and the devices are swapped without a stop or
    // a restart.
    resumeNext([&] { running = engine().InAction(); }, log_, "SoundCard.InAction");
    if (running) {
        // One pump always happens, then up to kDspSettlePumps more while DspBusy stays set, which
        // makes kDspSettlePumps + 1 pumps for a block that never ends.
        runtime::DoEvents();
        for (int32_t pumps = 0; state_.DspBusy && pumps < kDspSettlePumps; ++pumps)
            runtime::DoEvents();
        // A block still busy after the pumps leaves both devices as they are, and Apply goes on
        // with its other steps.
        if (state_.DspBusy) {
            log_.leftOut("SoundCard devices", "a DSP block is still running");
            return;
        }
        resumeNext([&] { engineStatus("SoundCard.StopSound", [&] { return engine().StopSound(); }); }, log_,
                   "SoundCard.StopSound");
    }
    // Devices are released before the new numbers are set and prepared after, whether or not the
    // sound was running.
    resumeNext([&] { engineStatus("SoundCard.ReleaseDevices", [&] { return engine().ReleaseDevices(); }); },
               log_, "SoundCard.ReleaseDevices");
    resumeNext([&] { engine().setCurrentPlaybackDevice(p); }, log_, "SoundCard.CurrentPlaybackDevice");
    resumeNext([&] { engine().setCurrentCaptureDevice(q); }, log_, "SoundCard.CurrentCaptureDevice");
    resumeNext([&] { engineStatus("SoundCard.PrepareDevices", [&] { return engine().PrepareDevices(); }); },
               log_, "SoundCard.PrepareDevices");
    // The shell's start, so a start that fails leaves the power button at "Off".
    if (running) resumeNext([&] { shell().StartSound(); }, log_, "frmMain.StartSound");
}

// The encoder's poll follows its switch at once; the rest is read where it is used.
void ApplyRun::receiverFlags() {
    // While the library is unavailable, UseSPL keeps its value whatever the box says.
    if (state_.SPLAvailable) state_.UseSPL = in_.UseSPL;
    state_.ShaftAutoRate = in_.ShaftAutoRate;
    state_.EnableShaftEncoder = in_.EnableEncoder;
    // The encoder step is skipped without a main window. EnableShaftEncoder is already set above,
    // so the window sees the new switch.
    if (ports_.MainWindow)
        resumeNext([&] { ports_.MainWindow->EncoderSwitchChanged(); }, log_, "frmMain.EncoderSwitchChanged");
    state_.ScrollWheelEnableOverScope = in_.ScrollWheelEnableOverScope;
    DrmOptions& drm = state_.DRM;
    drm.RunDreamOnDRM = in_.DreamRunOnDRM;
    drm.MuteAFOnDRM = in_.MuteAFOnDRM;
    drm.CloseSoundcardOnDRM = in_.CloseSoundCardOnDRM;
    drm.PathToDream = in_.PathToDream;
    drm.DreamCloseOnExit = in_.DreamCloseOnExit;
    drm.DreamCloseOnModeChange = in_.DreamCloseOnModeChange;
    drm.DreamProgArgs = in_.DreamProgArgs;
    // No window option chosen gives style 0.
    drm.DreamWindowStyle = in_.DreamWindow.value_or(0);
}

// The knob-label swatches colour the display's knobs as well as the main window's.
void ApplyRun::spectrumDisplay() {
    // The swatches are indexed by Swatch, one colour per display element.
    const SwatchColours& s = in_.Swatches;
    resumeNext([&] { analyser().setHideFreqToolTip(in_.HideFreqToolTip); }, log_, "Analyser.HideFreqToolTip");
    resumeNext([&] { analyser().setScopeBackColour(s[Swatch::ScopeBack]); }, log_,
               "Analyser.ScopeBackColour");
    resumeNext([&] { analyser().setGraticuleColour(s[Swatch::ScopeGraticule]); }, log_,
               "Analyser.GraticuleColour");
    resumeNext([&] { analyser().setY1BaseColour(s[Swatch::ScopeY1]); }, log_, "Analyser.Y1BaseColour");
    resumeNext([&] { analyser().setY2BaseColour(s[Swatch::ScopeY2]); }, log_, "Analyser.Y2BaseColour");
    resumeNext([&] { analyser().setControlColourFocused(s[Swatch::FocusScrollLabel]); }, log_,
               "Analyser.ControlColourFocused");
    resumeNext([&] { analyser().setControlColourNormal(s[Swatch::NormalScrollLabel]); }, log_,
               "Analyser.ControlColourNormal");
    resumeNext([&] { analyser().setNotchFilterColour(s[Swatch::ScopeNotchFilter]); }, log_,
               "Analyser.NotchFilterColour");
    resumeNext([&] { analyser().setFilterCurveColour(s[Swatch::ScopeFilterCurve]); }, log_,
               "Analyser.FilterCurveColour");
    resumeNext([&] { analyser().setXTextColour(s[Swatch::ScopeXText]); }, log_, "Analyser.XTextColour");
    resumeNext([&] { analyser().setYTextColour(s[Swatch::ScopeYText]); }, log_, "Analyser.YTextColour");
    // Both channels are put at brightness 100 on every Apply.
    resumeNext([&] { analyser().SetChannelBrightness(0, 100); }, log_, "Analyser.SetChannelBrightness(0)");
    resumeNext([&] { analyser().SetChannelBrightness(1, 100); }, log_, "Analyser.SetChannelBrightness(1)");
    // The count has to read as a whole number, so "eight" is skipped and named in the message at
    // the end.
    if (const auto count =
            typed(kSmoothingCountLabel, [&] { return strictLong(in_.SmoothingCount, separators_); }))
        resumeNext([&] { analyser().setDefaultSmoothCount(*count); }, log_, "Analyser.DefaultSmoothCount");
    // Only the knob's default: a reset of the knob now gives the new count.
    resumeNext(
        [&] {
            // The default is read back from the analyser, so a skipped count leaves the knob's
            // default at the analyser's existing count.
            knobs().setDefault(lblSpectrumSmoothIndex, static_cast<float>(analyser().DefaultSmoothCount()));
        },
        log_, "ctlArray(lblSpectrumSmoothIndex).Default");
    // The colours are read back from the analyser, so each listed knob matches what the display
    // took. If the analyser is missing, every one of these statements is skipped.
    for (const int16_t knob : {int16_t{2}, int16_t{3}, int16_t{4}, int16_t{5}, int16_t{15}, int16_t{6},
                               int16_t{21}, int16_t{22}, lblSpectrumSmoothIndex}) {
        // The record name, for example "ctlArray(2).", prefixes the trace name of each statement.
        const std::string record = "ctlArray(" + std::to_string(knob) + ").";
        resumeNext([&] { knobs().setNormalColour(knob, analyser().ControlColourNormal()); }, log_,
                   record + "NormalColour");
        resumeNext([&] { knobs().setFocusColour(knob, analyser().ControlColourFocused()); }, log_,
                   record + "FocusColour");
    }
}

// Only state fields are written here and no live object is called, so these values take even with
// no optional ports (the bare test still sees the background).
void ApplyRun::frontPanelOptions() {
    const SwatchColours& s = in_.Swatches;
    state_.HiLiteBorder = in_.HiliteBorder;
    state_.KBDSupport = in_.KBDSupport;
    state_.AutoTrackPresets = in_.AutoTrackPresets;
    // mainWindow reads SDRColourSchemes.Background and bookkeeping copies the schemes afterwards,
    // so the swatches have to reach the state here first.
    putSchemeColours(state_.SDRColourSchemes, s);
    state_.FormCaptionOffOnPwrOn = in_.TitleBarOff;
    state_.AutoStartSDR = in_.AutoStartSDR;
    state_.SaveRecordingsPath = in_.SaveRecordingsPath;
}

// The title bar goes or comes back at once, not only at the next power-on.
void ApplyRun::mainWindow() {
    resumeNext([&] { shell().ShowTitleBar(!state_.FormCaptionOffOnPwrOn); }, log_,
               "modMemTricks.ShowTitleBar");
    resumeNext([&] { shell().setBackColor(state_.SDRColourSchemes.Background); }, log_, "frmMain.BackColor");
    resumeNext([&] { shell().ReColour(); }, log_, "frmMain.ReColour");
    resumeNext([&] { shell().DarkenControls(); }, log_, "frmMain.DarkenControls");
    resumeNext([&] { shell().UnFocusFrames(); }, log_, "frmMain.UnFocusFrames");
    // If the selected layout cannot be read, the window is not laid out again, but the steps
    // before it still ran.
    std::optional<int16_t> layout;
    resumeNext([&] { layout = shell().SelectedDisplaySize(); }, log_, "frmMain.optDisplaySize");
    // The layout in use is clicked again, so it is laid out with the new colours.
    if (layout)
        resumeNext([&] { shell().optDisplaySize_Click(*layout); }, log_, "frmMain.optDisplaySize_Click");
}

// What is in force becomes the starting point of the next Apply, and the colours a preview's
// release puts back, so a preview after an Apply does not undo it.
void ApplyRun::bookkeeping() {
    // Both model numbers are set to the one in force, so a second Apply with the same choice does
    // not replace the VFO again.
    m_.InitialSDRModelNo = m_.NewSDRModelNo = state_.SDRModelNo;
    // Device numbers are read back from the engine, so the next Apply's comparison in soundDevices
    // uses what the engine actually holds.
    resumeNext([&] { m_.InitialPlaybackDevice = engine().CurrentPlaybackDevice(); }, log_,
               "SoundCard.CurrentPlaybackDevice");
    resumeNext([&] { m_.InitialCaptureDevice = engine().CurrentCaptureDevice(); }, log_,
               "SoundCard.CurrentCaptureDevice");
    // The kind recorded here is what lineInterface compares against on the next Apply.
    resumeNext([&] { m_.InitialDDSInterfaceType = vfo().DDSInterfaceType(); }, log_, "Vfo.DDSInterfaceType");
    // The display colours are added on a copy. The copy is written back only if reading the
    // analyser gets through, so a missing analyser leaves the scheme-only set.
    takeSchemeColours(m_.InitialColours, state_.SDRColourSchemes);
    resumeNext(
        [&] {
            InitialColourSet display = m_.InitialColours;
            takeDisplayColours(display, analyser());
            m_.InitialColours = display;
        },
        log_, "InitialColours");
}

void ApplyRun::caption() {
    resumeNext(
        [&] {
            const auto& rows = ports_.RxModels.RxModels;
            // A model number outside the table raises here, so the caption is skipped rather than
            // the table being indexed out of range.
            if (state_.SDRModelNo < 0 || static_cast<std::size_t>(state_.SDRModelNo) >= rows.size())
                runtime::raise(runtime::err::kSubscriptOutOfRange, "RxModels");
            const std::string& name = rows[static_cast<std::size_t>(state_.SDRModelNo)].Name;
            // The comparison ignores case. Any other model passes an empty description, which
            // mainWindowCaption does not use.
            const std::string rigDesc =
                runtime::equalsNoCase(name, "Hamlib") ? hamlib().RigDesc() : std::string();
            shell().setCaption(mainWindowCaption(name, rigDesc));
        },
        log_, "frmMain.Caption");
}

void ApplyRun::reportNotApplied() {
    // If every typed value converted, no message appears.
    if (notApplied_.empty()) return;
    std::string text = "These values were not applied:";
    // Each label goes on its own line under the heading, in the order the steps met them.
    for (const auto& label : notApplied_)
        text += "\r\n" + label;
    message(text, caption_);
}

} // namespace detail

ApplyEnd Apply(const ApplyInputs& inputs, ConfigMembers& members, const ApplyPorts& ports,
               const std::string& dialogCaption, const NumberFormat::Separators& separators) {
    // A fresh ApplyRun holds one call's state and is dropped when run returns its ApplyEnd.
    return detail::ApplyRun(inputs, members, ports, dialogCaption, separators).run();
}

std::string mainWindowCaption(const std::string& modelName, const std::string& rigDesc) {
    // In the tests this gives "NerixSDR - IQ,AD9850 DDS".
    std::string caption = std::string(runtime::kProductName) + " - " + modelName;
    // For the "Hamlib" model only, the rig description is added in parentheses: "NerixSDR - Hamlib
    // (Yaesu:FT-847)".
    if (runtime::equalsNoCase(modelName, "Hamlib")) caption += " (" + rigDesc + ")";
    return caption;
}

} // namespace config
