// The display panel's widgets over its core, offscreen, as a user works them: clicks on the boxes and
// buttons reach the core's handlers and the widgets show what the core holds; the pointer over the display
// shows the frequency label in its place and a click tunes; the areas around end the hover. The handlers
// themselves are tested on the core alone (ScopePanelCoreTest.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "display/ScopePanel.h"
#include "display/testing/ScopePanelRig.h"
#include "frontpanel/ReceiverControls.h"
#include "platform/ui/Form.h"

namespace {

class ScopePanelWidgets : public ::testing::Test, public scopetest::ScopePanelRig {
protected:
    ScopePanelWidgets() : ScopePanelRig(panel) {}
    void SetUp() override {
        panel.connect(scope, front);
        display::connectWindowHover(scope, receiver, picCalib);
        picCalib.Move(60, 5000, 2000, 600);
        picRecorder.Move(2200, 5000, 4000, 600);
        picElektor200705.Move(6400, 5000, 4000, 600);
        startUpFromTheTable();
        form.setClientSize(12500, 5700);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // A click on a control, on a box's or button's mark.
    static void click(ui::Control& c, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* w = c.widget();
        const bool marked = dynamic_cast<ui::CheckBox*>(&c) || dynamic_cast<ui::OptionButton*>(&c);
        QTest::mouseClick(w, button, Qt::NoModifier,
                          marked ? QPoint(6, w->height() / 2) : w->rect().center());
    }
    // The pointer over the display at a pixel: one widget shows both pictures, and its events are the
    // shown picture's.
    void moveOver(QPoint pixel) { QTest::mouseMove(panel.picScope[0].widget(), pixel); }

    // Declared after the core, so the widgets let go of it first.
    ui::Form form;
    display::ScopePanel panel{&form, 60, 60};
    // The front panel's frames below the display, with the calibration panel under them.
    ui::PictureBox picElektor200705{&form}, picRecorder{&form}, picCalib{&form};
    frontpanel::ReceiverControls receiver{
        {&form, 60, 3100, 10600, 5000, picElektor200705.widget(), picRecorder.widget(), picCalib.widget()}};
};

TEST_F(ScopePanelWidgets, ClicksOnTheControlsRunTheCoresHandlersAndTheWidgetsShowWhatItHolds) {
    // The widgets took the core's captions and tooltips when they were bound.
    EXPECT_EQ(panel.chkScopeMode[1].Caption(), "Time");
    EXPECT_EQ(panel.chkScopeMode[1].ToolTipText(), "Oscilloscope");
    EXPECT_EQ(panel.optSpectrumSource[3].Caption(), "AF Out");
    EXPECT_EQ(panel.lblScopeCtl[9].Caption(), "Brite");

    click(panel.chkScopeMode[1]);
    EXPECT_EQ(analyser.mode(), 1);
    EXPECT_EQ(panel.chkScopeMode[1].Value(), 1);
    EXPECT_EQ(panel.chkScopeMode[0].Value(), 0);
    EXPECT_EQ(panel.chkScopeMode[1].ForeColor(), ui::kChosenColour);
    EXPECT_EQ(panel.frScopeSweep.Caption(), "Timebase");
    EXPECT_EQ(panel.lblScopeCtl[6].Caption(), "ms/Div");
    EXPECT_FALSE(panel.frScopeYMode.Visible());
    EXPECT_TRUE(panel.chkTrigOn[2].Visible());
    EXPECT_FALSE(panel.lblScopeXCentre.label.Visible());
    EXPECT_EQ(panel.chkLog.Value(), 1);
    EXPECT_EQ(panel.sldXWidth.Min(), 0);

    click(panel.chkTrigOn[2]);
    EXPECT_EQ(analyser.TriggerChn(), 2);
    EXPECT_EQ(panel.chkTrigOn[1].Value(), 0);
    click(panel.chkTrigOn[2]); // the ticked box again: it stays ticked
    EXPECT_EQ(panel.chkTrigOn[2].Value(), 1);
    EXPECT_EQ(scope.chkTrigOn(2).Value(), 1);

    click(panel.optSpectrumSource[3]);
    EXPECT_EQ(state().ScopeSource, ScopeSource::AFOut);
    EXPECT_EQ(analyser.FEnd, 6000);
    EXPECT_EQ(panel.optSpectrumSource[3].ForeColor(), ui::kChosenColour);
    EXPECT_EQ(panel.optSpectrumSource[0].ForeColor(), ui::kOtherColour);

    scope.sldSpectrumGain.setValue(0);
    EXPECT_EQ(panel.sldSpectrumGain.Value(), 0);
    EXPECT_EQ(panel.sldSpectrumGain.ToolTipText(), "YGain : 24 dB");
    panel.sldSpectrumGain.MouseDown(2, 0, 0, 0); // the right button: back to the middle
    EXPECT_EQ(panel.sldSpectrumGain.Value(), 4);
    EXPECT_EQ(analyser.Gain, 1.0f);
}

TEST_F(ScopePanelWidgets, ThePointerShowsTheFrequencyUnderItAndALeftClickTunesThere) {
    click(panel.optSpectrumSource[0]); // 12 kHz below 7.1 MHz
    vfoObject.setTunedFrequency(70'000'000);
    // 1024 bins across 512 pixels: pixel 250 is entry 500.
    analyser.StopBin = 1024;
    analyser.setMode(0);
    moveOver(QPoint(250, 40));
    EXPECT_EQ(scope.picScopeTag(0), "7099719.25");
    EXPECT_EQ(scope.ScopeFreqFormat(), "#0 000 000");
    EXPECT_EQ(panel.lblSpectrumFreq[0].Caption(), "7 099 719");
    EXPECT_EQ(panel.lblSpectrumFreq[1].Caption(), "7 099 719");
    EXPECT_TRUE(panel.lblSpectrumFreq[0].Visible());
    EXPECT_FALSE(panel.lblSpectrumFreq[1].Visible());
    EXPECT_NEAR(panel.lblSpectrumFreq[0].Left(), 517, 2.0); // 17 entries right of the pointer
    EXPECT_EQ(state().ActiveKnob, 0);                       // the wheel option is off

    QTest::mouseClick(panel.picScope[0].widget(), Qt::RightButton, Qt::NoModifier, QPoint(250, 40));
    EXPECT_EQ(vfoObject.TunedFrequency(), 70'000'000);
    QTest::mouseClick(panel.picScope[0].widget(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 40));
    EXPECT_EQ(vfoObject.TunedFrequency(), 71'000'000);
    EXPECT_NEAR(sentHertz(), 7'100'000, 0.03);

    // Near the right edge the label stays inside the picture.
    moveOver(QPoint(505, 40));
    const ui::Label& label = panel.lblSpectrumFreq[0];
    EXPECT_LE(label.Left(), panel.picScope[0].Left() + 1024 - label.Width() + 2.0);
    EXPECT_GT(label.Left(), 900);

    // Off the display the labels go, also where the pointer lands on no part that hides them.
    QTest::mouseMove(panel.imgAreaScope.widget(), QPoint(2, 2));
    EXPECT_FALSE(panel.lblSpectrumFreq[0].Visible());
    EXPECT_FALSE(panel.lblSpectrumFreq[1].Visible());
    moveOver(QPoint(250, 40));
    ASSERT_TRUE(panel.lblSpectrumFreq[0].Visible());
    QTest::mouseMove(panel.picScopeCtls.widget(), QPoint(300, 185));
    EXPECT_FALSE(panel.lblSpectrumFreq[0].Visible());
    EXPECT_FALSE(panel.lblSpectrumFreq[1].Visible());
}

TEST_F(ScopePanelWidgets, LeavingTheDisplayAndTheFramesAroundIt) {
    const struct {
        const char* where;
        std::function<void()> move;
        std::vector<std::string> calls;
    } cases[] = {
        {"container",
         [&] { QTest::mouseMove(panel.picScopeContainer.widget(), QPoint(600, 192)); },
         {"UnFocusFrames", "Unhighlight 0"}},
        {"controls",
         [&] { QTest::mouseMove(panel.picScopeCtls.widget(), QPoint(300, 185)); },
         {"Unhighlight 0"}},
        {"image area", [&] { QTest::mouseMove(panel.imgAreaScope.widget(), QPoint(1, 100)); }, {"Darken"}},
        {"calibration panel",
         [&] { QTest::mouseMove(picCalib.widget(), QPoint(picCalib.widget()->width() - 2, 2)); },
         {"Darken"}},
        {"mode frame",
         [&] { QTest::mouseMove(receiver.frDemod.widget(), QPoint(3, 3)); },
         {"UnFocusFrames", "Unhighlight 7", "Unhighlight 8", "Unhighlight 0"}},
        {"filter frame",
         [&] { QTest::mouseMove(receiver.frFilter.widget(), QPoint(3, 3)); },
         {"UnFocusFrames", "Unhighlight 0", "Unhighlight 7", "Unhighlight 8"}},
        {"a knob frame",
         [&] { QTest::mouseMove(panel.frScopeChn1Ctl.widget(), QPoint(3, 3)); },
         {"FocusFrame"}},
    };
    for (const auto& c : cases) {
        state().ActiveKnob = 16;
        panel.lblSpectrumFreq[0].setVisible(true);
        shell.calls.clear();
        c.move();
        EXPECT_EQ(shell.calls, c.calls) << c.where;
        if (c.calls.back() != "FocusFrame") {
            EXPECT_EQ(state().ActiveKnob, 0) << c.where;
        }
    }
    // The mode and filter frames' captions take the focus colour.
    state().SDRColourSchemes.FrameFocus = 0x00FFFF;
    receiver.frDemod.setForeColor(0);
    receiver.frFilter.setForeColor(0);
    QTest::mouseMove(receiver.frDemod.widget(), QPoint(4, 4));
    EXPECT_EQ(receiver.frDemod.ForeColor(), 0x00FFFF);
    QTest::mouseMove(receiver.frFilter.widget(), QPoint(4, 4));
    EXPECT_EQ(receiver.frFilter.ForeColor(), 0x00FFFF);
}

TEST_F(ScopePanelWidgets, TheKnobLabelsOfThePanelAreTheKnobTablesLabels) {
    EXPECT_EQ(panel.lblFrameRate.label.Caption(), "1");
    EXPECT_EQ(panel.lblSpectrumSmooth.label.Caption(), "8");
    QTest::mouseMove(panel.lblFrameRate.label.widget(), QPoint(3, 3));
    EXPECT_EQ(state().ActiveKnob, lblFrameRateIndex);
    knob(lblFrameRateIndex).Value = 5;
    click(panel.lblFrameRate.label, Qt::RightButton); // a right click resets it
    EXPECT_EQ(knob(lblFrameRateIndex).Value, 1);
    EXPECT_EQ(analyser.FrameRate(), 1);
}

// The panel as a person sees it: a spectrum of two tones with the frequency label under the pointer.
TEST_F(ScopePanelWidgets, ThePanelRendersForAPerson) {
    click(panel.optSpectrumSource[0]);
    click(panel.chkScopeShowFilters);
    std::vector<int16_t> one(2048), two(2048);
    for (size_t i = 0; i < one.size(); ++i) {
        const double t = static_cast<double>(i);
        one[i] = static_cast<int16_t>(9000 * std::sin(2 * 3.141592653589793 * 3000.0 / 48000 * t) +
                                      300 * std::sin(2 * 3.141592653589793 * 9000.0 / 48000 * t));
        two[i] = static_cast<int16_t>(2000 * std::sin(2 * 3.141592653589793 * 15000.0 / 48000 * t));
    }
    for (int frame = 0; frame < 10; ++frame) {
        analyser.LoadSamples_INT16(one, two);
        analyser.Display();
    }
    const int16_t shown = panel.picScope[0].Visible() ? 0 : 1;
    moveOver(QPoint(200, 60));
    ASSERT_TRUE(panel.lblSpectrumFreq[shown].Visible());
    EXPECT_TRUE(
        panel.picScopeContainer.widget()->grab().save(QString::fromUtf8(RENDER_DIR) + "/display_panel.png"));
}

} // namespace
