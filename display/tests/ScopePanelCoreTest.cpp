// The display panel's core without widgets: its controls run their handlers as the user's clicks and the
// start-up's settings do, on the real analyser drawing on recording pictures, the front panel's knob table
// and a real VFO tuning an AD9850 on the simulated parallel port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "display/testing/ScopePanelRig.h"

namespace {

class ScopePanelCore : public ::testing::Test, public scopetest::ScopePanelRig {
protected:
    ScopePanelCore() : ScopePanelRig(view) {}
    void SetUp() override { startUpFromTheTable(); }

    // The user's click on a box: it turns its value over.
    static void click(ui::PanelCheckBox& box) { box.setValue(box.Value() == 1 ? 0 : 1); }
    static void click(ui::PanelOptionGroup& group, int16_t index) { group.setValue(index, true); }
    // A height in the shown picture's user scale, from its top (0) to its bottom (1).
    double height(double fromTop) {
        const ui::Picture& p = view.displayPicture(0);
        return p.ScaleTop() + fromTop * p.ScaleHeight();
    }

    scopetest::RecordingScopeView view;
};

using Label = scopetest::RecordingScopeView::Label;

TEST_F(ScopePanelCore, TheStartUpShowsTheStoredStateOnThePanel) {
    // As the first start-up left it: the spectrum, "IF in" 12 kHz below the tuned 7.1 MHz, both switches
    // as stored.
    EXPECT_EQ(trace, std::vector<std::string>{":Initialising SpectrumAnalyser"});
    EXPECT_EQ(scope.chkScopeMode[0].Value(), 1);
    EXPECT_EQ(scope.optSpectrumSource.Selected(), 0);
    EXPECT_EQ(analyser.FOffset, 7'088'000);
    EXPECT_EQ(analyser.FEnd, 24000);
    EXPECT_EQ(scope.chkSpectrumAnalyser.Value(), analyser.Active ? 1 : 0);
    EXPECT_EQ(scope.chkScopeShowFilters.Value(), analyser.ShowFilter() ? 1 : 0);
    EXPECT_EQ(analyser.Points, 2048); // init made the transform of order 11

    // Stored otherwise: the time scope, "AF Out", statistics on, the analyser off, the notch on.
    analyser.setMode(1);
    analyser.setShowFilter(true);
    analyser.Active = false;
    state().ScopeSource = ScopeSource::AFOut;
    state().PerfStatsOn = true;
    state().NotchActive = true;
    startUp();
    EXPECT_EQ(analyser.mode(), 1);
    EXPECT_EQ(scope.chkScopeMode[1].Value(), 1);
    EXPECT_EQ(scope.chkScopeMode[0].Value(), 0);
    EXPECT_EQ(scope.frScopeSweep.Caption(), "Timebase");
    EXPECT_TRUE(scope.chkTrigOn(1).Visible());
    EXPECT_EQ(scope.chkScopeShowFilters.Value(), 1);
    EXPECT_EQ(scope.optSpectrumSource.Selected(), 3);
    EXPECT_EQ(analyser.FEnd, 6000);
    EXPECT_EQ(analyser.FOffset, 0);
    EXPECT_EQ(scope.chkPerfStatsOn.Value(), 1);
    EXPECT_EQ(scope.chkSpectrumAnalyser.Value(), 0);
    EXPECT_TRUE(analyser.ShowNotch());

    // A stored source point past the buttons is skipped; the rest still shows.
    state().ScopeSource = 7;
    state().PerfStatsOn = false;
    startUp();
    EXPECT_EQ(scope.optSpectrumSource.Selected(), 3);
    EXPECT_EQ(scope.chkPerfStatsOn.Value(), 0);
    EXPECT_FALSE(state().PerfStatsOn);
}

TEST_F(ScopePanelCore, EachDisplayModeShowsItsControlsAndCaptions) {
    ui::PanelControl* const parts[] = {
        &scope.frScopeSweep,   &scope.frScopeYMode,    &scope.chkTrigOn(1),  &scope.chkTrigOn(2),
        &scope.lblScopeCtl[2], &scope.lblScopeCtl[3],  &scope.chkChn1On,     &scope.chkScopeShowFilters,
        &scope.chkChn2On,      &scope.lblScopeXCentre, &scope.lblScopeCtl[7]};
    const struct {
        int16_t mode;
        std::vector<ui::PanelControl*> shown;
        const char* sweepCaption;
        const char* unitCaption;
        const char* widthFormat;
        bool yModeEnabled;
    } cases[] = {
        {1,
         {&scope.chkChn1On, &scope.chkChn2On, &scope.frScopeSweep, &scope.chkTrigOn(1), &scope.chkTrigOn(2),
          &scope.lblScopeCtl[2], &scope.lblScopeCtl[3]},
         "Timebase",
         "ms/Div",
         "0.000",
         false},
        {2, {&scope.lblScopeCtl[2], &scope.lblScopeCtl[3]}, "Timebase", "ms/Div", "0.000", false},
        {0,
         {&scope.chkChn1On, &scope.chkChn2On, &scope.frScopeYMode, &scope.frScopeSweep,
          &scope.chkScopeShowFilters, &scope.lblScopeXCentre, &scope.lblScopeCtl[7]},
         "Sweep",
         "Hz/Div",
         "#,###",
         true},
    };
    for (const auto& c : cases) {
        click(scope.chkScopeMode[static_cast<size_t>(c.mode)]);
        EXPECT_EQ(analyser.mode(), c.mode);
        for (int16_t i = 0; i <= 2; ++i) {
            const ui::PanelCheckBox& box = scope.chkScopeMode[static_cast<size_t>(i)];
            EXPECT_EQ(box.Value(), i == c.mode ? 1 : 0) << c.mode << " box " << i;
            EXPECT_EQ(box.ForeColor(), i == c.mode ? ui::kChosenColour : ui::kOtherColour)
                << c.mode << " box " << i;
        }
        for (size_t p = 0; p < std::size(parts); ++p) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), parts[p]) != c.shown.end();
            EXPECT_EQ(parts[p]->Visible(), shown) << "mode " << c.mode << " part " << p;
        }
        EXPECT_EQ(scope.frScopeSweep.Caption(), c.sweepCaption) << c.mode;
        EXPECT_EQ(scope.lblScopeCtl[6].Caption(), c.unitCaption) << c.mode;
        EXPECT_EQ(knob(kScopeXWidthKnob).Format, c.widthFormat) << c.mode;
        EXPECT_EQ(scope.frScopeYMode.Enabled(), c.yModeEnabled) << c.mode;
        if (c.mode != 0) {
            // Fast and linear, with "Fast" and "Lin" ticked and lit.
            EXPECT_TRUE(analyser.FastMode());
            EXPECT_FALSE(analyser.LogMode());
            EXPECT_EQ(scope.chkSmoothSpectrum.Value(), 1);
            EXPECT_EQ(scope.chkLog.Value(), 1);
            EXPECT_EQ(scope.chkLog.ForeColor(), ui::kChosenColour);
            EXPECT_FALSE(scope.lblSpectrumSmooth.Visible());
        }
    }
    // Back in the spectrum, the Y mode switches show what the spectrum's record stored: log, averaged.
    EXPECT_TRUE(analyser.LogMode());
    EXPECT_FALSE(analyser.FastMode());
    EXPECT_EQ(scope.chkLog.Value(), 0);
    EXPECT_EQ(scope.chkLog.ForeColor(), ui::kOtherColour);
    EXPECT_EQ(scope.chkSmoothSpectrum.Value(), 0);
    EXPECT_TRUE(scope.lblSpectrumSmooth.Visible());
    // The span comes from the knobs, not from the sliders' handling that ran before.
    EXPECT_EQ(analyser.StartBin, 0);
    EXPECT_EQ(analyser.StopBin, 1023);
}

TEST_F(ScopePanelCore, TheTriggerBoxesActAsAChoice) {
    click(scope.chkScopeMode[1]);
    ASSERT_EQ(scope.chkTrigOn(1).Value(), 1); // the time scope's stored trigger flag
    const struct {
        int16_t clicked;
        int16_t ticked; // the box left ticked, and the trigger channel
    } clicks[] = {{2, 2}, {2, 2}, {1, 1}};
    for (const auto& c : clicks) {
        click(scope.chkTrigOn(c.clicked));
        EXPECT_EQ(scope.chkTrigOn(1).Value(), c.ticked == 1 ? 1 : 0) << c.clicked;
        EXPECT_EQ(scope.chkTrigOn(2).Value(), c.ticked == 2 ? 1 : 0) << c.clicked;
        EXPECT_EQ(analyser.TriggerChn(), c.ticked) << c.clicked;
    }
    EXPECT_THROW(scope.chkTrigOn(0), runtime::RuntimeError);
}

TEST_F(ScopePanelCore, TickingTimeTakesBoxOneWhateverTheRecordSaid) {
    // The time scope's record triggers on channel 2; box 1 is ticked from the spectrum's record.
    analyser.setMode(1);
    analyser.setTriggerChn(2);
    analyser.setMode(0);
    click(scope.chkScopeMode[1]);
    click(scope.chkScopeMode[0]);
    ASSERT_EQ(scope.chkTrigOn(1).Value(), 1);
    analyser.setMode(1);
    analyser.setTriggerChn(2);
    analyser.setMode(0);

    click(scope.chkScopeMode[1]);
    EXPECT_EQ(scope.chkTrigOn(1).Value(), 1);
    EXPECT_EQ(scope.chkTrigOn(2).Value(), 0);
    EXPECT_EQ(analyser.TriggerChn(), 1);
    EXPECT_TRUE(analyser.Chn1Trig());
    EXPECT_FALSE(analyser.Chn2Trig());
}

TEST_F(ScopePanelCore, TheSimpleSwitchesSetTheirAnalyserMembersAndLightWhileTicked) {
    const struct {
        const char* name;
        ui::PanelCheckBox& box;
        std::function<bool()> member;
    } switches[] = {
        {"chkChn1On", scope.chkChn1On, [&] { return analyser.Chn1Enabled(); }},
        {"chkChn2On", scope.chkChn2On, [&] { return analyser.Chn2Enabled(); }},
        {"chkScopeShowFilters", scope.chkScopeShowFilters, [&] { return analyser.ShowFilter(); }},
        {"chkSpectrumAutoGain", scope.chkSpectrumAutoGain, [&] { return analyser.AutoGain; }},
        {"chkSpectrumAnalyser", scope.chkSpectrumAnalyser, [&] { return analyser.Active; }},
        {"chkPerfStatsOn", scope.chkPerfStatsOn, [&] { return state().PerfStatsOn; }},
    };
    for (const auto& s : switches) {
        for (int round = 0; round < 2; ++round) {
            click(s.box);
            const bool on = s.box.Value() == 1;
            EXPECT_EQ(s.member(), on) << s.name;
            EXPECT_EQ(s.box.ForeColor(), on ? ui::kChosenColour : ui::kOtherColour) << s.name;
        }
    }
}

TEST_F(ScopePanelCore, TheSourcePointSetsTheViewAndAsksForAFilterRebuild) {
    state().HiSideLoActive = false;
    state().FiltersDirty = false;
    click(scope.optSpectrumSource, 3);
    EXPECT_EQ(state().ScopeSource, ScopeSource::AFOut);
    EXPECT_EQ(analyser.FStart, 0);
    EXPECT_EQ(analyser.FEnd, 6000);
    EXPECT_TRUE(analyser.ReverseSpectrum);
    EXPECT_EQ(analyser.FOffset, 0);
    EXPECT_TRUE(state().FiltersDirty);
    EXPECT_EQ(scope.optSpectrumSource[3].ForeColor(), ui::kChosenColour);
    EXPECT_EQ(scope.optSpectrumSource[0].ForeColor(), ui::kOtherColour);

    state().FiltersDirty = false;
    const int32_t startBin = analyser.StartBin, stopBin = analyser.StopBin;
    click(scope.optSpectrumSource, 0);
    EXPECT_EQ(state().ScopeSource, ScopeSource::IFIn);
    EXPECT_EQ(analyser.FEnd, 24000);
    EXPECT_FALSE(analyser.ReverseSpectrum);
    EXPECT_EQ(analyser.FOffset, 7'088'000); // 12 kHz below 7.1 MHz
    EXPECT_TRUE(state().FiltersDirty);
    // The bins shown stay as the knobs set them.
    EXPECT_EQ(analyser.StartBin, startBin);
    EXPECT_EQ(analyser.StopBin, stopBin);
}

TEST_F(ScopePanelCore, TheSlidersInTheirHolder) {
    scope.sldSpectrumGain.setValue(0);
    EXPECT_EQ(analyser.Gain, 16.0f);
    EXPECT_EQ(scope.sldSpectrumGain.ToolTipText(), "YGain : 24 dB");
    scope.sldSpectrumGain_MouseDown(1); // the left button leaves it
    EXPECT_EQ(scope.sldSpectrumGain.Value(), 0);
    scope.sldSpectrumGain_MouseDown(2); // the right button: back to the middle
    EXPECT_EQ(scope.sldSpectrumGain.Value(), 4);
    EXPECT_EQ(analyser.Gain, 1.0f);
    EXPECT_EQ(scope.sldSpectrumGain.ToolTipText(), "YGain : 0 dB");
    click(scope.chkSpectrumAutoGain);
    EXPECT_TRUE(analyser.AutoGain);
    scope.sldSpectrumGain.setValue(2);
    EXPECT_EQ(analyser.Gain, 1.0f);
    EXPECT_EQ(scope.sldSpectrumGain.ToolTipText(), "YGain : 0 dB");

    // The mode change set the sweep sliders from 0, their steps from the width's maximum.
    EXPECT_EQ(scope.sldXWidth.Min(), 0);
    EXPECT_EQ(scope.sldXCentre.Max(), 24000);
    EXPECT_EQ(scope.sldXWidth.LargeChange(), 2400);
    EXPECT_EQ(scope.sldXCentre.SmallChange(), 240);
    // A width below 10 counts as 10, in the spectrum and in the time scope.
    scope.sldXCentre.setValue(500);
    scope.sldXWidth.setValue(4);
    EXPECT_EQ(analyser.StartBin, 495);
    EXPECT_EQ(analyser.StopBin, 505);
    EXPECT_EQ(scope.sldXWidth.ToolTipText(), "Spectrum Width : 20 Hz/div");
    click(scope.chkScopeMode[1]);
    scope.sldXWidth.setValue(5);
    EXPECT_EQ(analyser.ScreenWidth, 10);
    EXPECT_EQ(analyser.StopBin, 9);
    EXPECT_EQ(scope.sldXWidth.ToolTipText(), "Timebase : 00.02 mS/div");
}

// A slider or another mode can leave bins and widths beyond the traces: the frames never read outside.
TEST_F(ScopePanelCore, StaleBinsFromTheControlsNeverReadOutsideTheTraces) {
    std::vector<int16_t> samples(2048);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
    click(scope.chkScopeMode[1]);
    scope.sldXWidth_MouseDown(2); // the whole range: a screen of 24000 samples
    ASSERT_EQ(analyser.ScreenWidth, 24000);
    analyser.LoadSamples_INT16(samples, samples);
    analyser.Display();
    click(scope.chkScopeMode[2]); // X-Y walks the bins the time scope left
    EXPECT_EQ(analyser.StopBin, 23999);
    analyser.Display();
    analyser.Display();
    EXPECT_FALSE(analyser.InDisplay);
}

TEST_F(ScopePanelCore, ThePointerShowsTheFrequencyUnderItAndALeftClickTunesThere) {
    click(scope.optSpectrumSource, 0); // 12 kHz below 7.1 MHz
    vfoObject.setTunedFrequency(70'000'000);
    analyser.StopBin = 1024;
    analyser.setMode(0);
    // Bin 500 lies 500 x 48000 / 2048 Hz above the offset; the tag rounds to the nearest hertz's half.
    scope.picScope_MouseMove(0, 0, 0, 500, static_cast<float>(height(0.5)));
    EXPECT_EQ(scope.picScopeTag(0), "7099719.25");
    EXPECT_EQ(scope.picScopeTag(1), "7099719.25");
    EXPECT_EQ(scope.ScopeFreqFormat(), "#0 000 000");
    EXPECT_EQ(view.labels[0].caption, "7 099 719");
    EXPECT_EQ(view.labels[1].caption, "7 099 719");
    EXPECT_TRUE(view.labels[0].visible);
    EXPECT_FALSE(view.labels[1].visible);
    EXPECT_EQ(view.labels[0].left, 517); // 17 entries right of the pointer
    EXPECT_EQ(view.labels[1].left, 517);
    EXPECT_EQ(state().ActiveKnob, 0); // the wheel option is off
    EXPECT_EQ(shell.calls, std::vector<std::string>{"UnFocusFrames"});

    scope.picScope_MouseDown(0, 2, 0, 500, 0); // the right button tunes nothing
    EXPECT_EQ(vfoObject.TunedFrequency(), 70'000'000);
    scope.picScope_MouseDown(0, 1, 0, 500, 0);
    EXPECT_EQ(vfoObject.TunedFrequency(), 71'000'000);
    EXPECT_NEAR(sentHertz(), 7'100'000, 0.03);

    // Near the right edge the label stays inside the picture.
    scope.picScope_MouseMove(0, 0, 0, 1010, static_cast<float>(height(0.5)));
    const ui::Picture& p = view.displayPicture(0);
    const double width = view.FreqLabelWidth(0);
    EXPECT_EQ(view.labels[0].left, p.Left() + p.ScaleWidth() - width);

    // Off the display the labels go.
    scope.imgAreaScope_MouseMove();
    EXPECT_FALSE(view.labels[0].visible);
    EXPECT_FALSE(view.labels[1].visible);
}

TEST_F(ScopePanelCore, TheAudioViewShowsPlainHertzAndAClickTunesNothing) {
    click(scope.optSpectrumSource, 3);
    analyser.StopBin = 1024;
    analyser.setMode(0);
    scope.picScope_MouseMove(1, 0, 0, 500, static_cast<float>(height(0.5)));
    EXPECT_EQ(scope.ScopeFreqFormat(), "###0");
    EXPECT_EQ(view.labels[1].caption, "11719");
    EXPECT_TRUE(view.labels[1].visible);
    EXPECT_FALSE(view.labels[0].visible);
    const size_t sent = tunings();
    scope.picScope_MouseDown(1, 1, 0, 500, 0);
    EXPECT_EQ(vfoObject.TunedFrequency(), 71'000'000);
    EXPECT_EQ(tunings(), sent);

    // With the tooltip hidden neither label shows.
    analyser.setHideFreqToolTip(true);
    scope.picScope_MouseMove(0, 0, 0, 200, static_cast<float>(height(0.5)));
    EXPECT_FALSE(view.labels[0].visible);
    EXPECT_FALSE(view.labels[1].visible);
}

TEST_F(ScopePanelCore, WithTheWheelOptionThePointersHeightChoosesTheTuningStep) {
    state().ScrollWheelEnableOverScope = true;
    click(scope.optSpectrumSource, 0);
    const struct {
        bool linear;
        double fromTop;
        const char* text;
        double tuneStep;
    } cases[] = {
        {false, 0, "1000", 10000}, // the top of the logarithmic spectrum
        {false, 0.98, "10", 100},  // near its bottom
        {true, 0.9, "10", 100},    // the lower half of the linear spectrum
        {true, 0, "500", 5000},    // the linear scale's top is half its range up
    };
    for (const auto& c : cases) {
        if ((scope.chkLog.Value() == 1) != c.linear) click(scope.chkLog);
        ASSERT_EQ(analyser.LogMode(), !c.linear);
        scope.picScope_MouseMove(0, 0, 0, 100, static_cast<float>(height(c.fromTop)));
        EXPECT_EQ(state().ActiveKnob, PicScopeIndex);
        EXPECT_EQ(knob(PicScopeIndex).Text, c.text) << c.fromTop;
        EXPECT_EQ(vfoObject.TuneStep(), c.tuneStep) << c.fromTop;
        EXPECT_EQ(state().RepeatStep, c.tuneStep) << c.fromTop;
        EXPECT_NE(view.labels[0].caption.find(std::string(" : ") + c.text), std::string::npos)
            << view.labels[0].caption;
    }
}

TEST_F(ScopePanelCore, LeavingTheDisplayAndTheFramesAroundIt) {
    int32_t painted = -1;
    const auto paint = [&](int32_t colour) { painted = colour; };
    const struct {
        const char* where;
        std::function<void()> move;
        std::vector<std::string> calls;
        bool labelsHidden;
    } cases[] = {
        {"container", [&] { scope.picScopeContainer_MouseMove(); }, {"UnFocusFrames", "Unhighlight 0"}, true},
        {"controls", [&] { scope.picScopeCtls_MouseMove(); }, {"Unhighlight 0"}, false},
        {"image area", [&] { scope.imgAreaScope_MouseMove(); }, {"Darken"}, true},
        {"calibration panel", [&] { scope.picCalib_MouseMove(); }, {"Darken"}, false},
        {"bare window", [&] { scope.Form_MouseMove(); }, {"Darken"}, false},
        {"mode frame",
         [&] { scope.frDemod_MouseMove(paint); },
         {"UnFocusFrames", "Unhighlight 7", "Unhighlight 8", "Unhighlight 0"},
         false},
        {"filter frame",
         [&] { scope.frFilters_MouseMove(paint); },
         {"UnFocusFrames", "Unhighlight 0", "Unhighlight 7", "Unhighlight 8"},
         false},
    };
    state().SDRColourSchemes.FrameFocus = 0x00FFFF;
    for (const auto& c : cases) {
        state().ActiveKnob = 16;
        view.labels[0].visible = view.labels[1].visible = true;
        shell.calls.clear();
        c.move();
        EXPECT_EQ(shell.calls, c.calls) << c.where;
        EXPECT_EQ(state().ActiveKnob, 0) << c.where;
        EXPECT_EQ(!view.labels[0].visible && !view.labels[1].visible, c.labelsHidden) << c.where;
    }
    // The mode and filter frames' captions take the focus colour.
    EXPECT_EQ(painted, 0x00FFFF);
}

// Samples reach the display in 16-bit units, so a tone's power runs up to about 10^15; the spectrum a
// first start shows must hold a receiver's ordinary signals, not only the weakest.
TEST_F(ScopePanelCore, OnAFirstStartOrdinarySignalsLieWithinTheSpectrumsScale) {
    const struct Case {
        const char* name;
        double toneDbfs;  // an I/Q tone at the centre of a bin; below -200 none
        double noiseDbfs; // RMS of each channel's white noise
    } cases[] = {
        {"noise alone", -300, -60},
        {"a weak tone over the noise", -40, -60},
        {"a strong tone over the noise", -13.5, -60},
        {"a tone at -6 dBFS over the noise", -6, -60},
        {"a full-scale tone", 0, -60},
    };
    ASSERT_EQ(analyser.mode(), display::kModeSpectrum);
    ASSERT_TRUE(analyser.LogMode());
    analyser.setIQMode(true);
    const double top = analyser.YScaleMax(), bottom = top - analyser.YScaleRange();
    const double margin = 0.02 * analyser.YScaleRange();
    constexpr int32_t kToneBin = 560;
    std::mt19937 random(41);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::normal_distribution<double> noise(0.0, 32768.0 * std::pow(10.0, c.noiseDbfs / 20));
        const double amplitude = 32767.0 * std::pow(10.0, c.toneDbfs / 20);
        std::vector<int16_t> i(2048), q(2048);
        // Enough frames to fill the averaging's history with this case alone.
        for (int frame = 0; frame < 12; ++frame) {
            for (size_t k = 0; k < i.size(); ++k) {
                const double phase = 2 * std::numbers::pi * kToneBin * static_cast<double>(k) / 2048;
                const auto sample = [](double v) {
                    return static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
                };
                i[k] = sample(amplitude * std::cos(phase) + noise(random));
                q[k] = sample(amplitude * std::sin(phase) + noise(random));
            }
            analyser.LoadSamples_INT16(i, q);
            analyser.Display();
        }
        const auto trace = static_cast<const clsSpectrumAnalyser&>(analyser).Trace1();
        std::vector<float> shown(trace.begin() + analyser.StartBin, trace.begin() + analyser.StopBin + 1);
        const float peak = *std::max_element(shown.begin(), shown.end());
        std::nth_element(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shown.size() / 2),
                         shown.end());
        const float floor = shown[shown.size() / 2];
        EXPECT_GT(floor, bottom + margin) << "the noise sits on the bottom edge";
        EXPECT_LT(peak, top - margin) << "the peak is cut at the top edge";
        if (c.toneDbfs > -200) {
            EXPECT_GT(peak, floor + 0.1 * analyser.YScaleRange()) << "the tone does not stand out";
        }
    }
}

} // namespace
