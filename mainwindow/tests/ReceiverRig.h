// The receiver's context of its own: an in-memory store, the DSP libraries as built, the filter bank, a VFO
// in its slot, the shipped band plans in a temporary program folder, the model table and rig list, scripted
// dialogs, fake timers, files over the real disk with faults to inject, the simulated sound system, and a
// receiver set-up that only records its call; a receiver whose steps are watched; and views without
// widgets. Qt-free. The trace log and the message pump are recorded.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/FilterBank.h"
#include "dsp/NerixNCO.h"
#include "dsp/testing/DspFixture.h"
#include "frame/Profiler.h"
#include "frontpanel/tests/BandPlanRig.h"
#include "frontpanel/tests/PanelRig.h"
#include "mainwindow/Receiver.h"
#include "mainwindow/testing/StartUpTrace.h"
#include "platform/files/FileSystem.h"
#include "platform/files/testing/FaultyFileSystem.h"
#include "platform/profile/SettingsStore.h"
#include "platform/profile/testing/TempFolder.h"
#include "platform/runtime/Hooks.h"
#include "platform/sound/testing/SimulatedSoundSystem.h"
#include "platform/ui/testing/FakePlatformTimers.h"
#include "platform/ui/testing/RecordingPicture.h"
#include "platform/ui/testing/ScriptedDialogService.h"
#include "radio/RXDefinitions.h"
#include "radio/clsVFO.h"
#include "radio/modRigList.h"
#include "radio/modSetupRX.h"

namespace mainwindowtest {

// The load's trace lines, without the common prefix; other lines are dropped.
inline std::vector<std::string> loadTrace(const std::vector<std::string>& log) {
    // Only lines starting with this prefix are kept, with the prefix removed.
    static const std::string prefix = "frmMain:frmMain:Form_Load";
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

// A receiver whose steps the tests watch in one list of effects; its analyser can be made to fail.
class WatchedReceiver final : public mainwindow::Receiver {
public:
    // The receiver holds references to the rig's effects list and analyser flag, so both must
    // outlive it. Changing the flag later affects the next CreateAnalyser call.
    WatchedReceiver(mainwindow::MainWindowContext& c, const mainwindow::ReceiverViews& v,
                    std::vector<std::string>& effects, const bool& failAnalyser)
        : mainwindow::Receiver(c, v), effects_(effects), failAnalyser_(failAnalyser) {}
    void RestoreSettings() override {
        effects_.push_back("RestoreSettings");
        mainwindow::Receiver::RestoreSettings();
    }
    void SaveSettings() override {
        effects_.push_back("SaveSettings");
        mainwindow::Receiver::SaveSettings();
    }
    void SetSoundFormat() override {
        effects_.push_back("SoundFormat");
        mainwindow::Receiver::SetSoundFormat();
    }
    void optDisplaySize_Click(int16_t Index) override {
        effects_.push_back("Layout " + std::to_string(Index));
        mainwindow::Receiver::optDisplaySize_Click(Index);
    }
    void CreateAnalyser() override {
        // The raise comes before the effect and the base call, so a failing analyser leaves no
        // "CreateAnalyser" in the effects.
        if (failAnalyser_) runtime::raise(7, "SpectrumAnalyser");
        effects_.push_back("CreateAnalyser");
        mainwindow::Receiver::CreateAnalyser();
    }
    // It records the VFO handed over and whether the slot held it at that moment, then passes it
    // on to the base.
    void VfoReplaced(clsVFO& vfo) noexcept override {
        HandedVfo = &vfo;
        HandedVfoInSlot = Context.VfoSlot.get() == &vfo;
        mainwindow::Receiver::VfoReplaced(vfo);
    }
    // The VFO the display was last handed, and whether the slot held it then.
    clsVFO* HandedVfo = nullptr;
    bool HandedVfoInSlot = false;

private:
    std::vector<std::string>& effects_;
    const bool& failAnalyser_;
};

// The constructor copies two shipped plans as bands 0 and 1, builds the model table and rig list,
// presets the VFO and the state, and initialises the NCO.
struct ContextRig {
    ContextRig() {
        for (const char* plan : {"Amateur.bpl", "Broadcast.bpl"}) {
            std::filesystem::copy_file(std::string(NERIX_DATA_DIR) + "/" + plan, folder.path() + "/" + plan);
            bands.push_back(
                modBandPlan::newMainBand(folder.path(), plan, static_cast<int32_t>(bands.size())));
        }
        RXDefinitions::Initialise(models, 12000);
        rigs.BuildRigList();
        vfo.setRXMinFreq(0);
        vfo.setRxMaxFreq(30'000'000);
        vfo.setTunedFrequency(70'500'000);
        vfo.setTuneStep(2500);
        dsp.state.BaseIF = 12000;
        // The supervisor's default scheme.
        auto& colours = dsp.state.SDRColourSchemes;
        // The seven scheme entries the state starts with.
        colours = {0, 0xBFBF00, 0xFFFF00, 0xBFBF00, 255, 0xBFBF00, 255};
        nco.InitNCO(30, 16, Nerix::kBlockPoints);
    }

    // The state inside the DSP libraries; the band plan store and the context share this same
    // object.
    ReceiverState& state() { return dsp.state; }

    std::vector<std::string> log;
    std::vector<std::string> effects;
    bool failAnalyser = false;
    // The trace lines join the effects, so steps can be ordered against them.
    bool traceIntoEffects = false;
    // Runs first on each message pump, before the window's event loop.
    std::function<void()> onPump;
    // The window's event loop, where there is a window.
    std::function<void()> processEvents;
    // doEvents calls onPump, then processEvents, each only if set. addLog records every line, and
    // also copies it into effects when traceIntoEffects is on. msgBox answers kOk without showing
    // anything.
    runtime::ScopedHooks hooks{
        {.doEvents =
             [this] {
                 if (onPump) onPump();
                 if (processEvents) processEvents();
             },
         .addLog =
             [this](const std::string& l) {
                 log.push_back(l);
                 if (traceIntoEffects) effects.push_back(l);
             },
         .msgBox = [](const std::string&, int32_t, const std::string&) { return runtime::mb::kOk; }}};
    profile::testing::TempFolder folder;
    profile::MemorySettingsStore store;
    DspLibraries dsp;
    Nerix::NCO nco{dsp.wrappers};
    std::unique_ptr<Nerix::FilterBank> bank = Nerix::CreateFilterBank(dsp.wrappers, 12000);
    Profiler profiler;
    modTiming::Timing timing;
    // The slot the VFO lives in, as the application holds it; vfo is the one the rig made, until the
    // configuration dialog replaces it.
    std::unique_ptr<clsVFO> vfoSlot = std::make_unique<clsVFO>(store);
    // Declared after vfoSlot because it binds to the object the slot owns when the rig is built.
    clsVFO& vfo = *vfoSlot;
    MainBandArray bands;
    // The band plan store works on this rig's bands and the DSP state.
    modBandPlan::BandPlanStore bandPlan{bands, dsp.state};
    // Eighteen tuning steps, descending from 100000 to 1.
    std::array<int32_t, 18> steps = {100000, 90000, 50000, 30000, 25000, 10000, 5000, 2500, 1000,
                                     500,    250,   100,   50,    25,    10,    5,    2,    1};
    RXDefinitions::RxModelTable models;
    modRigList::RigListTable rigs;
    modSetupRX::ReceiverSetup setup;
    ui::testing::ScriptedDialogService dialogs;
    ui::testing::FakePlatformTimers timers;
    files::PosixFileSystem files;
    // Wraps the real disk; the context gets this wrapper, so faults set on it reach the receiver.
    files::testing::FaultyFileSystem faultyFiles{files};
    sound::testing::SimulatedSoundSystem sound;
    // Counts the receiver's set-up calls; initialiseRX adds behaviour to each call and does
    // nothing by default.
    int initialiseRXCalls = 0;
    std::function<void()> initialiseRX = [] {};
    // Declared last, because members are built in declaration order and the context takes
    // references to the members above. The VFO lambdas read vfoSlot on each call, so they see a
    // replaced VFO.
    mainwindow::MainWindowContext context{store,
                                          dsp.state,
                                          dsp.wrappers,
                                          nco,
                                          vfoSlot,
                                          [this] { return vfoSlot.get(); },
                                          [this] {
                                              modSetupRX::RadioObjects r;
                                              r.Vfo = vfoSlot.get();
                                              return r;
                                          },
                                          bank.get(),
                                          &profiler,
                                          &timing,
                                          bands,
                                          bandPlan,
                                          steps,
                                          models,
                                          rigs,
                                          setup,
                                          dialogs,
                                          timers,
                                          faultyFiles,
                                          &sound,
                                          nullptr,
                                          nullptr,
                                          folder.path(),
                                          [this](comm::MSComm*) {
                                              // The port argument is ignored; each call is
                                              // counted, then the hook is run.
                                              ++initialiseRXCalls;
                                              initialiseRX();
                                          },
                                          mainwindow::ChromeMetrics{60, 330}};
};

// The window without widgets: what the receiver asks of it, in the rig's effects where the tests order it.
struct RecordingWindow final : mainwindow::WindowView {
    // Effects go into the rig's shared list, so window steps can be ordered against the
    // receiver's.
    explicit RecordingWindow(std::vector<std::string>& e) : effects(e) {}
    void showWindow() override { effects.push_back("Show"); }
    void resizeToDesignHeight() override {}
    int32_t BackColor() const override { return back; }
    void setBackColor(int32_t colour) override { back = colour; }
    std::string Caption() const override { return caption; }
    void setCaption(const std::string& c) override { caption = c; }
    void ShowTitleBar(bool on) override { effects.push_back(on ? "TitleBar on" : "TitleBar off"); }
    mainwindow::ChromeMetrics measureChrome() const override { return {}; }
    bool Minimised() const override { return false; }
    void hideWindow() override { effects.push_back("Hide"); }
    void requestClose() override { effects.push_back("Close"); }
    void focusSink() override {}
    // The power is on only while choice 0 is selected; the starting -1 reads as off.
    bool PowerOn() const override { return power == 0; }
    void setPowerChoice(int16_t Index, bool selected) override {
        // Deselections and re-selecting the current choice are ignored. Example: from -1,
        // selecting 0 records "Power 0" and clicks the receiver once; selecting 0 again does
        // nothing.
        if (!selected || power == Index) return;
        power = Index;
        effects.push_back("Power " + std::to_string(Index));
        if (receiver) receiver->optPwr_Click(Index);
    }
    void enablePowerButtons() override { effects.push_back("Power buttons"); }
    void showClose(bool) override {}
    void setPowerColours(int32_t, int32_t) override {}
    void setStat(int16_t index, const std::string& caption) override { stats[index] = caption; }
    void setStatColour(int16_t, int32_t) override {}
    void setStatVisible(int16_t, bool) override {}
    void setStatCaptionVisible(int16_t, bool) override {}
    void setLabel(mainwindow::WindowLabel label, const std::string& caption) override {
        labels[label] = caption;
    }
    // Starting a timer and changing its interval both record the interval.
    void startTimer(mainwindow::WindowTimer timer, int32_t ms) override { timers[timer] = ms; }
    void setTimerInterval(mainwindow::WindowTimer timer, int32_t ms) override { timers[timer] = ms; }
    // A stopped timer is erased, so a missing key means not running.
    void stopTimer(mainwindow::WindowTimer timer) override { timers.erase(timer); }
    void layOutBandSelectors(frontpanel::BandPlanPanel&) override {}
    void layOutSubBandButtons(frontpanel::BandPlanPanel&) override {}
    void layOutPresetButtons(frontpanel::BandPlanPanel&) override {}
    void startSubBandTracking() override { tracking = true; }
    void stopSubBandTracking() override { tracking = false; }
    void fillStepSelector(int32_t, int32_t, double) override {}
    void copyTuningRate() override {}
    // The hook is kept so a test can feed wheel messages; unhooking empties it.
    void hookWheel(std::function<bool(const ui::HookMessage&)> hook) override { wheel = std::move(hook); }
    void unhookWheel() override { wheel = {}; }
    void blackenDisplayPictures() override {}
    void overlayFrequencyLabels() override {}
    void layOutRecorderPanel() override {}
    void releaseRecorderWidgets() override {}
    void setRecordingFramesColour(int32_t) override {}
    void recolourWidgets(const mainwindow::RecolourPass&) override { effects.push_back("Recolour widgets"); }
    // Frame paints are appended in call order, so tests can check their sequence.
    void unfocusFrames(int32_t colour) override { frames.push_back("all " + std::to_string(colour)); }
    void setFrameColour(frontpanel::KnobFrame frame, int32_t colour) override {
        frames.push_back(std::to_string(static_cast<int>(frame)) + " " + std::to_string(colour));
    }
    void setPowerFrameColour(int32_t colour) override { frames.push_back("power " + std::to_string(colour)); }
    void markLayoutButton(int16_t Index) override { layoutButton = Index; }
    int16_t selectedLayoutButton() const override { return layoutButton; }
    void placePanels(const mainwindow::LayoutPlan& plan) override { placed = plan; }
    void setWindowHeight(int32_t twips, int32_t) override { height = twips; }
    void setWindowWidth(int32_t, int32_t) override {}
    bool windowStateNormal() const override { return true; }

    std::vector<std::string>& effects;
    mainwindow::Receiver* receiver = nullptr; // the power button's clicks go to it
    int32_t back = 0;
    std::string caption;
    int16_t power = -1;
    int16_t layoutButton = -1;
    int32_t height = 0; // the outer height the layout gave
    mainwindow::LayoutPlan placed;
    std::vector<std::string> frames; // the frames' captions painted, in order
    bool tracking = false;
    std::map<int16_t, std::string> stats;
    std::map<mainwindow::WindowLabel, std::string> labels;
    std::map<mainwindow::WindowTimer, int32_t> timers;
    std::function<bool(const ui::HookMessage&)> wheel;
};

// The display panel's pictures and frequency labels without widgets: the pictures record, the labels keep
// their captions; the panel's controls are its core's.
struct ScopePictures final : display::ScopePanelView {
    // Index 0 uses the first picture, and every other index uses the second.
    ui::Picture& displayPicture(int16_t index) override { return pictures[index == 0 ? 0 : 1]; }
    void setFreqLabelCaption(int16_t index, const std::string& caption) override {
        captions[index == 0 ? 0 : 1] = caption;
    }
    double FreqLabelWidth(int16_t) const override { return 0; }
    double FreqLabelHeight(int16_t) const override { return 0; }
    void moveFreqLabel(int16_t, double, double, double, double) override {}
    void setFreqLabelVisible(int16_t index, bool on) override { shown[index == 0 ? 0 : 1] = on; }

    // Two recording pictures, each sized 512 by 200.
    ui::testing::RecordingPicture pictures[2] = {{512, 200}, {512, 200}};
    std::string captions[2];
    bool shown[2] = {false, false};
};

// Only the scale picture records; the tick upper bound is fixed at 14, and tick calls do nothing.
struct NullMeter final : display::SMeterView {
    ui::Picture& picSmeterScale() override { return scale; }
    int16_t TickUBound() const override { return 14; }
    void placeTick(int16_t, const display::TickPlace&) override {}
    void setTickVisible(int16_t, bool) override {}
    void setToolTipText(int16_t, const std::string&) override {}
    ui::testing::RecordingPicture scale{244, 16};
};

// Every placement, timer and error call does nothing, and every measure answers 0.
struct NullRecorderPanel final : recorder::RecorderPanelView {
    void placeTrackPanel(int32_t, double, double, double, double) override {}
    double trackPanelScaleWidth() const override { return 0; }
    void placeTrackHeader(double) override {}
    double trackHeaderTop() const override { return 0; }
    double trackHeaderHeight() const override { return 0; }
    void placeTrackList(double, double, double) override {}
    void armTimer(recorder::RecorderTimer, int32_t) override {}
    void disarmTimer(recorder::RecorderTimer) override {}
    void showRecordFileError(const std::string&) override {}
    void reportRecordFileError(const std::string&) override {}
};

// Both dialogs return no path for any request.
struct NoFileDialogs final : recorder::FileDialogService {
    std::optional<std::string> ShowOpen(const recorder::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> ShowSave(const recorder::FileDialogRequest&) override { return std::nullopt; }
};

// The receiver over views without widgets.
struct ReceiverRig : ContextRig {
    // The old receiver is destroyed before the new one is built, and the window's click target is
    // moved to the new one.
    WatchedReceiver& make() {
        receiver.reset();
        receiver = std::make_unique<WatchedReceiver>(context, views, effects, failAnalyser);
        window.receiver = receiver.get();
        return *receiver;
    }

    RecordingWindow window{effects};
    paneltest::RecordingView readout;
    paneltest::FakeDial dial;
    ScopePictures scope;
    NullMeter meter;
    paneltest::FakeBandShell bandShell;
    paneltest::FakePopup presetDesc;
    paneltest::ScriptedPresetDialog presetDialog;
    NullRecorderPanel recorderPanel;
    NoFileDialogs fileDialogs;
    // The views refer to the members above, so they are declared after them.
    mainwindow::ReceiverViews views{window,     readout,      dial,          scope,   meter,      bandShell,
                                    presetDesc, presetDialog, recorderPanel, nullptr, fileDialogs};
    // Declared last, so it is destroyed first, before the window and views it was built over.
    std::unique_ptr<WatchedReceiver> receiver;
};

} // namespace mainwindowtest
