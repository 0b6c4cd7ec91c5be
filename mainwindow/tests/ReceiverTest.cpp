// The receiver without a window: the start-up's trace lines and the orders later steps rely on, its
// failing steps, a second load, and the readout's refresh, a block's redraw and the power button reaching
// their cores with no widget in between.
#include <algorithm>
#include <clocale>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "frame/testing/ScopedGermanUser.h"
#include "mainwindow/tests/ReceiverRig.h"
#include "platform/runtime/Convert.h"

namespace {

using mainwindowtest::expectedStartUpTrace;
using mainwindowtest::loadTrace;

struct ReceiverStartUp : ::testing::Test, mainwindowtest::ReceiverRig {
    static size_t at(const std::vector<std::string>& v, const std::string& what) {
        const auto it = std::find(v.begin(), v.end(), what);
        EXPECT_NE(it, v.end()) << what;
        return static_cast<size_t>(it - v.begin());
    }
    // Loaded and Off, never switched on, with a fixed LO's I/Q capture, as the Soft Rock 40 has it.
    mainwindow::Receiver& offWithAFixedLo() {
        mainwindow::Receiver& r = make();
        r.Form_Load();
        EXPECT_TRUE(r.Analyser);
        EXPECT_FALSE(r.SoundCard->InAction());
        state().IQMode = true;
        state().VFOControl = false;
        return r;
    }
};

TEST_F(ReceiverStartUp, RunsEveryStepInItsOrderWithoutAWindow) {
    store.SaveSetting("NerixSDR", "frmMain", "AutoStartSDR", "True");
    store.SaveSetting("NerixSDR", "frmMain", "FormCaptionOffOnPwrOn", "True");
    store.SaveSetting("NerixSDR", "frmMain", "DisplayMode", "2");
    traceIntoEffects = true;
    mainwindow::Receiver& r = make();
    r.Form_Load();
    traceIntoEffects = false;
    EXPECT_EQ(loadTrace(log), expectedStartUpTrace());
    // Made and coloured before it is shown; the tables before the restore, then the sound format.
    EXPECT_LT(at(effects, "CreateAnalyser"), at(effects, "Show"));
    EXPECT_LT(at(effects, "Show"), at(effects, "Recolour widgets"));
    EXPECT_LT(at(effects, "frmMain:frmMain:Form_Load:Initialising NotchFilter Default Values"),
              at(effects, "RestoreSettings"));
    EXPECT_LT(at(effects, "RestoreSettings"), at(effects, "SoundFormat"));
    // The saved power, then the load's title bar, then the saved layout, last.
    EXPECT_LT(at(effects, "Power 0"), at(effects, "TitleBar off"));
    const auto lastStep = std::find_if(effects.rbegin(), effects.rend(),
                                       [](const std::string& e) { return e.rfind("frmMain:", 0) != 0; });
    EXPECT_EQ(*lastStep, "Layout 2");
    // Receiving, with the timers and the tracking running and the wheel hooked.
    ASSERT_TRUE(r.SoundCard);
    EXPECT_TRUE(r.SoundCard->InAction());
    using mainwindow::WindowTimer;
    EXPECT_EQ(window.timers[WindowTimer::Tune], 250);
    EXPECT_EQ(window.timers[WindowTimer::VfoUpdate], 1000);
    EXPECT_EQ(window.timers[WindowTimer::Clock], 500);
    EXPECT_TRUE(window.tracking);
    EXPECT_TRUE(window.wheel);
    // The encoder is off: its poll waits for the switch.
    EXPECT_FALSE(timers.isArmed(&r, 4));
    state().EnableShaftEncoder = true;
    r.EncoderSwitchChanged();
    EXPECT_TRUE(timers.isArmed(&r, 4));
    EXPECT_EQ(window.caption,
              "NerixSDR - " + models.RxModels.at(static_cast<size_t>(state().SDRModelNo)).Name);
    EXPECT_FALSE(r.FormLoading);
}

TEST_F(ReceiverStartUp, ReachesItsEndPastFailingStepsAndDoesTheRest) {
    initialiseRX = [] { runtime::raise(8002, "frmMain.InitialiseRX"); };
    failAnalyser = true;
    mainwindow::Receiver& r = make();
    r.Form_Load();
    EXPECT_EQ(loadTrace(log), expectedStartUpTrace());
    EXPECT_FALSE(r.Analyser);
    EXPECT_TRUE(r.SoundCard);
    EXPECT_TRUE(r.Path);
    EXPECT_TRUE(r.WavFile);
    EXPECT_TRUE(r.RecorderPanel);
    EXPECT_EQ(r.SoundCard->SamplesPerEvent(), 2048);
    EXPECT_EQ(r.Bands.cboBandSelect.ListIndex(), 0);
    EXPECT_EQ(window.stats[9].empty(), false); // the thread's id, after the analyser failed
}

TEST_F(ReceiverStartUp, ASecondLoadWhileTheFirstRunsOnlyTracesAndSetsTheCaption) {
    mainwindow::Receiver& r = make();
    int pumps = 0;
    onPump = [&] {
        if (++pumps != 1) return;
        const size_t before = log.size();
        window.caption = "something else";
        r.Form_Load();
        EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
                  std::vector<std::string>{"frmMain:frmMain:Form_Load:Start"});
        EXPECT_EQ(window.caption, "NerixSDR");
        EXPECT_TRUE(r.FormLoadBusy());
    };
    r.Form_Load();
    EXPECT_GE(pumps, 1);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "RestoreSettings"), 1);
    EXPECT_EQ(loadTrace(log).back(), ":End");
}

// The start-up shows the stored display on the panel's controls, and their handlers run as the window's
// do: the time scope's parts and knob, the sliders' ranges, the audio view of "AF Out", the switches.
TEST_F(ReceiverStartUp, TheStoredDisplayReachesTheAnalyserThroughThePanelsHandlers) {
    store.SaveSetting("NerixSDR", "SpectrumAnalyser", "Mode", "1");
    store.SaveSetting("NerixSDR", "SpectrumAnalyser", "Active", "True");
    store.SaveSetting("NerixSDR", "frmMain", "ScopeSource", "3");
    store.SaveSetting("NerixSDR", "frmMain", "PerfStatsOn", "True");
    store.SaveSetting("NerixSDR", "frmMain", "DisplayMode", "3");
    mainwindow::Receiver& r = make();
    r.Form_Load();
    ASSERT_TRUE(r.Analyser);
    const display::ScopePanelCore& scope = r.Scope;
    EXPECT_EQ(r.Analyser->mode(), 1);
    EXPECT_EQ(scope.chkScopeMode[1].Value(), 1);
    EXPECT_EQ(scope.chkScopeMode[1].ForeColor(), ui::kChosenColour);
    EXPECT_EQ(scope.frScopeSweep.Caption(), "Timebase");
    EXPECT_FALSE(scope.frScopeYMode.Visible());
    EXPECT_EQ(r.Front.ctlArray[kScopeXWidthKnob].Format, "0.000");
    EXPECT_TRUE(r.Analyser->FastMode());
    EXPECT_EQ(scope.sldXWidth.Min(), 0);
    EXPECT_EQ(scope.sldXCentre.Value(), 12000);
    EXPECT_EQ(scope.optSpectrumSource.Selected(), 3);
    EXPECT_EQ(r.Analyser->FEnd, 6000);
    EXPECT_TRUE(r.Analyser->ReverseSpectrum);
    EXPECT_EQ(scope.chkSpectrumAnalyser.Value(), 1);
    EXPECT_TRUE(r.Analyser->Active);
    EXPECT_EQ(scope.chkPerfStatsOn.Value(), 1);
    EXPECT_TRUE(state().PerfStatsOn);
}

// The layouts and the frames' highlight are the receiver's: the window only places, sizes and paints.
TEST_F(ReceiverStartUp, TheLayoutsAndTheFocusFrameAreTheReceiversAndTheWindowOnlyPaints) {
    store.SaveSetting("NerixSDR", "frmMain", "PerfStatsOn", "True");
    mainwindow::Receiver& r = make();
    r.Form_Load();
    ASSERT_TRUE(r.Analyser);
    ASSERT_TRUE(state().PerfStatsOn);
    // The short layout switches the statistics and the analyser off; the full one follows their boxes.
    r.optDisplaySize_Click(0);
    EXPECT_EQ(window.layoutButton, 0);
    EXPECT_EQ(window.height, 1200 + 60 + 330); // the power frame's bottom, the rig's window frame
    EXPECT_FALSE(state().PerfStatsOn);
    EXPECT_FALSE(r.Analyser->Active);
    r.optDisplaySize_Click(3);
    EXPECT_EQ(window.placed.Index, 3);
    EXPECT_TRUE(state().PerfStatsOn);
    EXPECT_EQ(r.Analyser->Active, r.Scope.chkSpectrumAnalyser.Value() == 1);
    // The power button hides the title bar: the layout counts it no more.
    r.ShowTitleBar(false);
    EXPECT_TRUE(r.Layout.TitleBarHidden);

    // A knob frame under the pointer: every frame normal, then that one lit; the power frame the same way.
    state().SDRColourSchemes.FrameNormal = 0x111111;
    state().SDRColourSchemes.FrameFocus = 0x00FFFF;
    r.FocusFrame(frontpanel::KnobFrame::frAGC);
    r.frPower_MouseMove();
    EXPECT_EQ(window.frames, (std::vector<std::string>{
                                 "all 1118481", std::to_string(int(frontpanel::KnobFrame::frAGC)) + " 65535",
                                 "all 1118481", "power 65535"}));
}

// A user whose locale writes a decimal comma: the start keeps the user's separators and sets the numbers
// to "C", and what the program writes for the user still groups by the user's separators: the description
// of a preset stored, and the size of what the recorder played.
TEST_F(ReceiverStartUp, UnderADecimalCommaThePresetDescriptionAndTheRecordedSizeKeepTheUsersSeparators) {
    const NumberFormat::testing::ScopedGermanUser user;
    if (!user.active()) GTEST_SKIP() << "no German locale on this machine";
    mainwindow::Receiver& r = make();
    r.Form_Load();
    ASSERT_TRUE(r.WavFile && r.RecorderPanel);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    vfo.setTunedFrequency(70'461'230);
    r.Bands.optPreset_MouseDown(3, 2, 1, 0, 0); // Shift + right stores
    r.Bands.optPreset_MouseUp(3, 2, 1, 0, 0);
    EXPECT_EQ(r.Bands.optPreset[3].ToolTipText(), "7.046.123 Hz");

    r.WavFile->setWavSamplingRate(12000);
    r.RecorderPanel->WavFile_SamplesPlayed(0, 64'800'000);
    EXPECT_EQ(r.RecorderPanel->lblRecordSize.Caption(), "64.800.000");
    EXPECT_EQ(r.RecorderPanel->lblRecordTime.Caption(), "01:30:00");
}

// The cores reach each other through the receiver alone: the readout's refresh shows the VFO's frequency,
// a played block asks the display's pacing for a frame, and the power button starts and stops sound.
TEST_F(ReceiverStartUp, TheReadoutsRefreshABlocksRedrawAndThePowerButtonReachTheirCores) {
    mainwindow::Receiver& r = make();
    r.Form_Load();
    ASSERT_TRUE(r.Pacing && r.Path && r.SoundCard);

    vfo.setTunedFrequency(71'234'560);
    r.tmrTune_Timer();
    std::string shown;
    for (const std::string& d : readout.digits)
        shown += d;
    EXPECT_EQ(shown, vfo.FormattedTunedFreq());

    std::vector<int16_t> block(2048);
    r.Path->Drivers().DataOut(block, 0, 2048);
    EXPECT_EQ(timers.askedMs(r.Pacing.get(), frmUpDateScopeDisplay::kTimerId),
              frmUpDateScopeDisplay::kBlockArmMs);
    EXPECT_EQ(window.timers[mainwindow::WindowTimer::PerfStats], 10);

    r.optPwr_Click(0);
    EXPECT_TRUE(r.SoundCard->InAction());
    r.optPwr_Click(1);
    EXPECT_FALSE(r.SoundCard->InAction());
    r.optPwr_Click(2);
    EXPECT_EQ(effects.back(), "Close");
}

// Clicks that land while the power button's handler pumps the message loop (as it does while the sound
// devices are prepared) are held until it has ended: the power ends in the state the last click chose.
TEST_F(ReceiverStartUp, ClicksWhileAPowerHandlerPumpsAreHeldAndTheLastOneChoosesThePower) {
    struct Case {
        const char* name;
        std::vector<int16_t> meanwhile;
        bool on;
    };
    for (const Case& c : {Case{"Off", {1}, false}, Case{"Off, then On", {1, 0}, true},
                          Case{"On again", {0}, true}, Case{"On, then Off", {0, 1}, false}}) {
        SCOPED_TRACE(c.name);
        mainwindow::Receiver& r = make();
        r.Form_Load();
        std::vector<int16_t> clicks = c.meanwhile;
        onPump = [&] {
            if (clicks.empty()) return;
            const int16_t index = clicks.front();
            clicks.erase(clicks.begin());
            r.optPwr_Click(index);
        };
        r.optPwr_Click(0);
        onPump = nullptr;
        EXPECT_TRUE(clicks.empty()) << "the handler did not pump";
        ASSERT_TRUE(r.SoundCard);
        EXPECT_EQ(r.SoundCard->InAction(), c.on);
    }
}

// Off since the start, no block has told the display how it shows the capture: the readout's refresh shows
// an I/Q receiver's capture as its blocks will, an I/Q view running upward, so the tuning marker stands at
// the readout's frequency and not half a span away.
TEST_F(ReceiverStartUp, OffBeforeAnyBlockTheReadoutsRefreshShowsTheCaptureAsTheIqBlocksWill) {
    mainwindow::Receiver& r = offWithAFixedLo();
    ASSERT_TRUE(r.Analyser);
    for (const int32_t source : {ScopeSource::IFIn, ScopeSource::PreDemod}) {
        state().ScopeSource = source;
        r.Analyser->setIQMode(false);
        r.Analyser->ReverseSpectrum = true;
        r.tmrTune_Timer();
        EXPECT_TRUE(r.Analyser->IQMode()) << source;
        EXPECT_FALSE(r.Analyser->ReverseSpectrum) << source;
    }
}

// Off, the display draws only when told. A preset chosen while Off shows its frequency on the readout at
// once: the tuning marker on the page shown stands there as well, before the tuning timer's next tick
// and with no block to draw it, never at the frequency the readout showed before.
TEST_F(ReceiverStartUp, APresetChosenWhileOffMovesTheMarkerWithTheReadout) {
    mainwindow::Receiver& r = offWithAFixedLo();
    ASSERT_TRUE(r.Analyser);
    // The tick keeps the I/Q view, the loop's next wait draws it.
    state().ScopeSource = ScopeSource::IFIn;
    r.tmrTune_Timer();
    timers.idle();
    clsSpectrumAnalyser& a = *r.Analyser;
    // The frequency of the marker on the page shown, in hertz on the axis its labels give.
    const auto markerHz = [&]() -> std::optional<double> {
        for (const ui::testing::RecordingPicture& page : scope.pictures) {
            if (!page.Visible()) continue;
            for (const auto& d : page.sinceCls())
                if (d.kind == ui::testing::RecordingPicture::Kind::Line && d.colour == 0x00C0C0 &&
                    d.x1 == d.x2)
                    return a.FOffset + 2.0 * a.HzPerBin() *
                                           (d.x1 / page.ScaleWidth() * (a.StopBin - a.StartBin) + a.StartBin);
        }
        return std::nullopt;
    };
    const int32_t before = vfo.TunedFrequency() / 10;
    ASSERT_TRUE(markerHz());
    EXPECT_NEAR(*markerHz(), before, 2 * a.HzPerBin());

    PresetSettings s;
    s.FreqCurrent = before + 9'000;
    s.DemodMode = DemodMode::LSB;
    s.FilterHi = s.FilterLo = s.IFFilterHi = s.IFFilterLo = -1;
    s.AGCMode = -1;
    r.Bands.routines.ApplyPreset(s);
    std::string shown;
    for (const std::string& d : readout.digits)
        shown += d;
    ASSERT_EQ(shown, vfo.FormattedTunedFreq());
    ASSERT_TRUE(markerHz());
    EXPECT_NEAR(*markerHz(), s.FreqCurrent, 2 * a.HzPerBin());
}

// A sound server that went away while the receiver was on leaves it on: a start meanwhile is left to
// the engine's own retries, which tell nothing and keep the power where it is.
TEST_F(ReceiverStartUp, AStartWhileTheSoundDevicesAreLostKeepsThePowerOn) {
    mainwindow::Receiver& r = make();
    r.Form_Load();
    r.optPwr_Click(0);
    sound.advance(10 * 2048);
    sound.loseServer("Connection terminated");
    sound.advance(sound::testing::SimulatedSoundSystem::kTicksPerSecond);
    ASSERT_TRUE(r.SoundCard->DeviceLost());
    effects.clear();
    EXPECT_NO_THROW(r.StartSound());
    EXPECT_TRUE(r.SoundCard->InAction());
    EXPECT_TRUE(effects.empty()) << effects.front();
}

} // namespace
