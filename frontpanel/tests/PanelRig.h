// The front panel's core over small fakes: a real VFO (reached through the panel's VFO port), a dial
// position, a shell that marks knobs as the window's highlight does, a spectrum analyser's settings, a
// readout view that remembers what it shows, scripted dialogs, the filter bank as the start-up makes it,
// and the main window's power, sound and decoder steps recorded in one list.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/FilterBank.h"
#include "dsp/testing/DspFixture.h"
#include "frontpanel/FrontPanelCore.h"
#include "platform/profile/SettingsStore.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/testing/ScriptedDialogService.h"
#include "radio/clsVFO.h"

namespace paneltest {

// Keeps the last caption, colour and border a knob label was given, so a test reads what the panel
// wrote to it. The colour stays -1 and the border false until the first write.
struct RecordingLabel final : frontpanel::KnobLabel {
    std::string caption;
    // Counts every setCaption call, even one that repeats the same text, so a test can tell
    // whether the panel wrote the label at all.
    int captions = 0;
    int32_t colour = -1;
    void setCaption(const std::string& c) override {
        caption = c;
        ++captions;
    }
    void setForeColor(int32_t bgr) override { colour = bgr; }
    void setBorder(bool single) override { border = single; }
    bool border = false;
};

// The main window's side of the mode's sound-card hand-over, recording the calls that act in one list;
// a step can be made to fail.
struct FakeReceiverShell final : frontpanel::ReceiverShell, frontpanel::SoundCardStatus {
    // Only StartSound, RunDREAM, CloseProcessWindows, StopSound and ReleaseDevices are recorded,
    // in call order. PowerOn and Prepared are queries and leave no trace.
    std::vector<std::string> calls;
    bool power = true;
    bool prepared = true;
    int32_t stopStatus = 0;
    bool releaseThrows = false;
    bool startThrows = false;

    bool PowerOn() const override { return power; }
    void StartSound() override {
        calls.push_back("StartSound");
        // The power is cleared before the raise and prepared is never set. A failed start
        // therefore leaves the shell powered off, which a test can then read back.
        if (startThrows) {
            power = false;
            runtime::raise(7, "SoundCard.PrepareDevices");
        }
        prepared = true;
    }
    std::function<void()> duringRunDream; // the messages the decoder's start pumps
    void RunDREAM() override {
        calls.push_back("RunDREAM");
        // Runs after RunDREAM is recorded, so anything it does, such as a scripted click, happens
        // while the decoder start is in progress.
        if (duringRunDream) duringRunDream();
    }
    void CloseProcessWindows() override { calls.push_back("CloseProcessWindows"); }
    bool Prepared() const override { return prepared; }
    int32_t StopSound() override {
        calls.push_back("StopSound");
        // Returns the scripted status and leaves prepared as it was. Only ReleaseDevices clears
        // it.
        return stopStatus;
    }
    int32_t ReleaseDevices() override {
        calls.push_back("ReleaseDevices");
        // The raise comes before prepared is cleared, so a failed release leaves the card still
        // prepared.
        if (releaseThrows) runtime::raise(runtime::err::kObjectNotSet, "SoundCard.ReleaseDevices");
        prepared = false;
        return 0;
    }
};

// Keeps only the last notch visibility the panel asked for.
struct FakeNotchDisplay final : frontpanel::NotchOverlay {
    bool shown = false;
    void setShowNotch(bool show) override { shown = show; }
};

// Counts the filter bank's rebuilds: each one hands the display the IF filter's curve once.
struct CountingCurve final : frontpanel::FilterCurveSink {
    int loads = 0;
    // The coefficients and their count are ignored. Each call is one rebuild's hand-over.
    void LoadFilterCoeffs_T_S(const float*, int32_t) override { ++loads; }
};

// Starts closed, with decimator 1 and 16 bits. The WAV rate follows the decimator: 1 gives 48000,
// 4 gives 12000.
struct FakeRecorder final : frontpanel::RecorderFormat {
    bool closed = true;
    int32_t decimator = 1;
    int32_t bits = 16;
    bool IsClosed() const override { return closed; }
    void setDecimator(int32_t factor) override { decimator = factor; }
    int32_t WavSamplingRate() const override { return 48000 / decimator; }
    void setBitsPerSample(int32_t b) override { bits = b; }
};

// Holds the dial position as a plain value that the core reads and writes.
struct FakeDial final : frontpanel::DialPosition {
    int32_t value = 0;
    int32_t Value() const override { return value; }
    void setValue(int32_t v) override { value = v; }
};

// Marks and unmarks knobs by the window's rules: the knob already active is left alone, a negative
// index stands for the active knob, a disabled knob is never made active.
struct FakeShell final : frontpanel::ShellHighlight {
    // Read on every highlight or unhighlight call without a check. The rig's constructor sets it
    // before any core exists.
    ReceiverState* state = nullptr;
    // Points into the current core's knob table. It must be set again whenever the core is
    // replaced.
    CtlArray* ctlArray = nullptr;
    std::vector<std::string> calls;

    void HighlightValueLabel(int16_t& Index) override {
        // The index is recorded as passed, before a negative one is replaced by the active knob.
        calls.push_back("Highlight " + std::to_string(Index));
        // The active-knob check comes first, so a call for the knob already active marks nothing
        // and leaves marked unchanged.
        if (Index == state->ActiveKnob) return;
        if (Index < 0) Index = state->ActiveKnob;
        // Index is a reference, so the caller sees the active knob's number even when that knob
        // turns out disabled and nothing is marked.
        if ((*ctlArray)[static_cast<size_t>(Index)].Disabled) return;
        state->ActiveKnob = Index;
        marked = Index;
    }
    void UnhighlightValueLabel() override {
        calls.push_back("Unhighlight");
        // Zero stands for no knob active. Every unhighlight path and DarkenControls reset to it.
        state->ActiveKnob = 0;
    }
    // The index is recorded but plays no part: any knob's unhighlight clears the active one.
    void UnhighlightValueLabel(int16_t Index) override {
        calls.push_back("Unhighlight " + std::to_string(Index));
        state->ActiveKnob = 0;
    }
    void DarkenControls() override {
        calls.push_back("Darken");
        state->ActiveKnob = 0;
    }
    void FocusFrame(frontpanel::KnobFrame) override { calls.push_back("FocusFrame"); }
    void UnFocusFrames() override { calls.push_back("UnFocusFrames"); }
    void focusSink() override { calls.push_back("focusSink"); }
    // The last knob actually made active. Unhighlighting does not reset it.
    int16_t marked = 0;
};

// Stores each analyser setting as a plain field. Only the start and stop bin writes are also
// recorded, with their values, so a test can check the order they came in.
struct FakeAnalyser final : frontpanel::AnalyserKnobs {
    float chn1Gain = 0, chn1Shift = 0, chn2Gain = 0, chn2Shift = 0;
    int32_t smooth = 8, defaultSmooth = 8, frameRate = 1, mode_ = 0, startBin = 0, stopBin = 0,
            screenWidth = 0;
    bool iq = false;
    float hzPerBin = 11.71875f;
    int32_t fOffset = 0;
    // Indexed by channel without a check, so only channels 0 and 1 fit.
    std::array<int16_t, 2> brightness{};
    std::vector<std::string> calls;

    void setChn1Gain(float v) override { chn1Gain = v; }
    void setChn1Shift(float v) override { chn1Shift = v; }
    void setChn2Gain(float v) override { chn2Gain = v; }
    void setChn2Shift(float v) override { chn2Shift = v; }
    int32_t SpectrumSmooth() const override { return smooth; }
    void setSpectrumSmooth(int32_t v) override { smooth = v; }
    int32_t DefaultSmoothCount() const override { return defaultSmooth; }
    void SetChannelBrightness(int16_t channel, int16_t b) override {
        brightness[static_cast<size_t>(channel)] = b;
    }
    int32_t FrameRate() const override { return frameRate; }
    void setFrameRate(int32_t v) override { frameRate = v; }
    int32_t mode() const override { return mode_; }
    bool IQMode() const override { return iq; }
    int32_t StartBin() const override { return startBin; }
    void setStartBin(int32_t v) override {
        startBin = v;
        calls.push_back("StartBin " + std::to_string(v));
    }
    int32_t StopBin() const override { return stopBin; }
    void setStopBin(int32_t v) override {
        stopBin = v;
        calls.push_back("StopBin " + std::to_string(v));
    }
    void setScreenWidth(int32_t v) override { screenWidth = v; }
    float HzPerBin() const override { return hzPerBin; }
    int32_t FOffset() const override { return fOffset; }
    // Fixed normal and focused control colours, so a check can compare against known numbers.
    int32_t ControlColourNormal() const override { return 192; }
    int32_t ControlColourFocused() const override { return 255; }
};

// Digit i sits at 300 i twips across the readout picture, which sits at (1000, 500) on the panel.
struct RecordingView final : frontpanel::ReadoutView {
    // One caption and colour for each of the nine readout digits. digitWrites counts every caption
    // write across all of them.
    std::array<std::string, 9> digits{};
    std::array<int32_t, 9> digitColours{};
    int digitWrites = 0;
    frontpanel::TwipsRect marker{};
    int32_t markerColour = 0;
    std::string rate;
    int32_t rateColour = 0;
    std::string rateToolTip;
    bool lockPicture = false;
    std::string lo;
    int loWrites = 0;
    bool selectorShown = false;
    int32_t selectorLeft = 0, selectorTop = 0;
    // Starts at 250 ms, the same start value as the window fixture's interval.
    int32_t tuneInterval = 250;
    int focusCount = 0;
    bool ritEnabled = true;

    void setDigitCaption(int16_t d, const std::string& c) override {
        digits[static_cast<size_t>(d)] = c;
        ++digitWrites;
    }
    void setDigitColour(int16_t d, int32_t bgr) override { digitColours[static_cast<size_t>(d)] = bgr; }
    void setMarker(const frontpanel::TwipsRect& place, int32_t border) override {
        marker = place;
        markerColour = border;
    }
    void setTuningRateCaption(const std::string& c) override { rate = c; }
    void setTuningRateLook(int32_t colour, const std::string& tip) override {
        rateColour = colour;
        rateToolTip = tip;
    }
    void setLockPictureVisible(bool v) override { lockPicture = v; }
    void setLoCaption(const std::string& c) override {
        lo = c;
        ++loWrites;
    }
    void showStepSelector(int32_t left, int32_t top) override {
        selectorShown = true;
        selectorLeft = left;
        selectorTop = top;
    }
    void hideStepSelector() override { selectorShown = false; }
    void focusReadout() override { ++focusCount; }
    void setTuneRepeatInterval(int32_t ms) override { tuneInterval = ms; }
    void setRitEnabled(bool e) override { ritEnabled = e; }
    // Each digit is 285 twips wide with a 15-twip gap. For example, digit 8 spans 2400 to 2685,
    // inside the 3000-twip readout.
    frontpanel::TwipsRect digitRect(int16_t d) const override { return {300 * d, 0, 285, 600}; }
    frontpanel::TwipsRect readoutRect() const override { return {1000, 500, 3000, 700}; }
    frontpanel::TwipsRect dialRect() const override { return {6000, 400, 1200, 1200}; }
    frontpanel::TwipsRect tuningRateRect() const override { return {4000, 1300, 1000, 250}; }
    // Fixed rectangles, so placement arithmetic in the core can be checked against known numbers.
    frontpanel::TwipsRect stepSelectorRect() const override { return {0, 0, 1100, 300}; }
};

// Eighteen steps, largest first. Index 8 is 1000 and index 9 is 500, the pair the drop-down test
// moves between.
inline constexpr frontpanel::TuningStepTable kTuningSteps = {
    100000, 90000, 50000, 30000, 25000, 10000, 5000, 2500, 1000, 500, 250, 100, 50, 25, 10, 5, 2, 1};
// Knob 1's colours: the tuning colour and 85 % of it.
inline constexpr int32_t kReadoutFocus = 0x00FFFF, kReadoutNormal = 0x00D9D9;

struct PanelRig {
    // Without an analyser, the context's pointer is cleared before rebuild, so the core is built
    // with no analyser.
    explicit PanelRig(bool withAnalyser = true) {
        vfoObject.setRXMinFreq(0);
        vfoObject.setRxMaxFreq(30'000'000);
        // Nine digits, one for each readout position.
        vfoObject.setTunedFrequency(140'741'234);
        // Set before any core is built, because FakeShell dereferences it on every call.
        shell.state = &state();
        if (!withAnalyser) context.analyser = nullptr;
        context.receiverShell = &receiver;
        // The one fake serves both the shell's power and decoder steps and the sound card's
        // status.
        context.soundCard = &receiver;
        context.notchDisplay = &notchDisplay;
        context.filterCurve = &curve;
        // The lambda reads the member on each call, so a test can change modelSection after
        // construction.
        context.switches.modelSection = [this] { return modelSection; };
        context.switches.recorder = &recorder;
        rebuild();
    }

    // A new core over the context as it now stands (say, with twins added); its table is empty.
    void rebuild() {
        // Replacing the core destroys the old one. References taken earlier through knob() into
        // its table no longer refer to anything.
        core = std::make_unique<frontpanel::FrontPanelCore>(context);
        // The new core's table is a different object, so the shell is pointed at it again.
        shell.ctlArray = &core->ctlArray;
        // The readout colours are set on each rebuild, so the fresh table carries the colours the
        // tests compare against.
        auto& readout = core->ctlArray[kFrequencyReadoutKnob];
        readout.FocusColour = kReadoutFocus;
        readout.NormalColour = kReadoutNormal;
        // Knobs 0 and 1 get no recording label. The labels array is declared before core, so it
        // outlives every core it is attached to.
        for (int16_t k = 2; k < kKnobCount; ++k)
            core->knobs.setKnobLabel(k, &labels[static_cast<size_t>(k)]);
    }

    ReceiverState& state() { return dsp.state; }
    ScrollLabel& knob(int16_t k) { return core->ctlArray[static_cast<size_t>(k)]; }
    RecordingLabel& label(int16_t k) { return labels[static_cast<size_t>(k)]; }

    // One wheel message of the hook, distance +120 or -120, with key flags.
    bool wheel(int sign, int32_t flags = 0) {
        ui::HookMessage m;
        m.message = ui::HookMessage::kMouseWheel;
        // The distance goes in the high 16 bits and the flags in the low 16, which flags must fit.
        // For example, -120 becomes 0xFF880000, whose high word reads back as -120. A sign of 0
        // counts as a turn down.
        m.wParam = static_cast<int32_t>((static_cast<uint32_t>(sign > 0 ? 120 : -120) << 16) |
                                        static_cast<uint32_t>(flags));
        return core->wheel.deliver(m);
    }
    // One notch, which is one step of the active knob.
    void wheelStep(int sign, int32_t flags = 0) { wheel(sign, flags); }

    // Its state is the ReceiverState the whole rig and core share.
    DspLibraries dsp;
    profile::MemorySettingsStore store;
    clsVFO vfoObject{store};
    // Looks up the VFO object on each use rather than holding it once.
    frontpanel::CurrentVfo vfo{[this] { return &vfoObject; }};
    frontpanel::FilterTables tables = frontpanel::DefaultFilterTables();
    std::unique_ptr<Nerix::FilterBank> bank = Nerix::CreateFilterBank(dsp.wrappers, 12000);
    // Bound once to the bank's object, so bank must not be reset or replaced while the rig lives.
    Nerix::FilterBank& filters = *bank;
    FakeReceiverShell receiver;
    FakeNotchDisplay notchDisplay;
    CountingCurve curve;
    FakeRecorder recorder;
    std::string modelSection = "RXModel.Sat Schneider DRT1";
    FakeDial dial;
    FakeShell shell;
    RecordingView view;
    ui::testing::ScriptedDialogService dialogs;
    std::vector<MainBandRec> bands;
    FakeAnalyser analyser;
    std::array<RecordingLabel, kKnobCount> labels{};
    // Members initialise in declaration order, and every object named here is declared above. core
    // comes last, so it is built after the context and destroyed before everything the context
    // refers to.
    frontpanel::FrontPanelContext context{dsp.state, dsp.wrappers, tables,       vfo,    dial,      shell,
                                          view,      dialogs,      kTuningSteps, &bands, &analyser, &filters};
    std::unique_ptr<frontpanel::FrontPanelCore> core;
};

} // namespace paneltest
