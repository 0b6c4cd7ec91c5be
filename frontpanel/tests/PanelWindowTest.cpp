// The readout, its dial, its RIT knob and another knob label on a window, worked as a user works them: the
// pointer, the buttons, the keys (a held key with the X server's auto-repeat) and the wheel through the
// wheel filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <cmath>

#include "frontpanel/FrontPanelDesign.h"
#include "frontpanel/TuningControls.h"
#include "frontpanel/tests/PanelRig.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WheelFilter.h"

namespace {

using frontpanel::TwipsRect;

// The window's hover routines as the shell runs them: a disabled knob is never marked, marking gives the
// focus sink the keyboard.
struct Shell final : frontpanel::ShellHighlight {
    // The same state the core works on, so a hover marks the knob the core reads as active.
    ReceiverState& state;
    CtlArray* ctlArray = nullptr;
    // Dereferenced by focusSink on every successful highlight, so it must be set before the
    // pointer first moves over a knob.
    ui::PictureBox* sink = nullptr;
    explicit Shell(ReceiverState& s) : state(s) {}
    void HighlightValueLabel(int16_t& Index) override {
        if (Index == state.ActiveKnob) return;
        if (Index < 0) Index = state.ActiveKnob;
        if ((*ctlArray)[static_cast<size_t>(Index)].Disabled) return;
        state.ActiveKnob = Index;
        // Runs only after the knob is marked. An already active or disabled knob leaves the
        // keyboard focus where it was.
        focusSink();
    }
    // Every unhighlight clears the active knob to zero, whatever index it names.
    void UnhighlightValueLabel() override { state.ActiveKnob = 0; }
    void UnhighlightValueLabel(int16_t) override { state.ActiveKnob = 0; }
    void DarkenControls() override { state.ActiveKnob = 0; }
    void FocusFrame(frontpanel::KnobFrame) override {}
    void UnFocusFrames() override {}
    void focusSink() override { sink->SetFocus(); }
};

// The main window's part in it: the key preview that hands keys to the knob table.
struct Window final : ui::Form {
    // Takes the key code by value, so a change the knob table makes to it never reaches the
    // KeyCode the form got.
    std::function<void(int16_t, int16_t)> keys;
    // Key codes in the order the form previewed them. The arrow-and-space test reads 39, 37 and 32
    // here.
    std::vector<int16_t> seen;
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override {
        seen.push_back(KeyCode);
        if (keys) keys(KeyCode, Shift);
    }
};

struct PanelWindow : ::testing::Test {
    DspLibraries dsp;
    profile::MemorySettingsStore store;
    clsVFO vfoObject{store};
    frontpanel::CurrentVfo vfo{[this] { return &vfoObject; }};
    frontpanel::FilterTables tables = frontpanel::DefaultFilterTables();
    Shell shell{dsp.state};
    paneltest::FakeAnalyser analyser;
    ui::testing::ScriptedDialogService dialogs;
    Window form;
    // Written by the controls' repeat-interval callback, starting at 250 ms.
    int32_t tuneInterval = 250;
    frontpanel::TuningControls controls{&form, 0, 0, {{}, [this](int32_t ms) { tuneInterval = ms; }}};
    // Knob 3's label, with caption "0", stands in for a knob label outside the tuning controls.
    frontpanel::KnobLabelControl shiftLabel{&form, 3, "0"};
    ui::PictureBox Picture1{&form};
    // The tuning controls serve as both the dial and the readout view. There is no band list and
    // no filter bank.
    frontpanel::FrontPanelCore core{{dsp.state, dsp.wrappers, tables, vfo, controls, shell, controls, dialogs,
                                     paneltest::kTuningSteps, nullptr, &analyser}};
    ui::WheelFilter wheel;

    ReceiverState& state() { return dsp.state; }

    void SetUp() override {
        vfoObject.setRxMaxFreq(30'000'000);
        vfoObject.setTunedFrequency(140'741'234);
        vfoObject.setTuneStep(1000);
        // The readout and BFO checks run with the LO on the high side.
        state().HiSideLoActive = true;
        // The knob table and the focus sink are wired to the shell before any pointer movement can
        // trigger a highlight.
        shell.ctlArray = &core.ctlArray;
        shell.sink = &Picture1;
        controls.connect(core, paneltest::kTuningSteps);
        shiftLabel.connect(core);
        core.knobs.FillKnobTable();
        // Set after the table is filled, so these are the colours the hover tests compare against.
        core.ctlArray[kFrequencyReadoutKnob].FocusColour = paneltest::kReadoutFocus;
        core.ctlArray[kFrequencyReadoutKnob].NormalColour = paneltest::kReadoutNormal;
        shiftLabel.label.Move(8100, 300, 900, 255);
        // Both widgets lie right of the readout, inside the 9300 by 2500 twip client area set
        // below.
        Picture1.Move(8100, 1500, 150, 150);
        // Strong focus lets SetFocus and key clicks give this picture the keyboard.
        Picture1.widget()->setFocusPolicy(Qt::StrongFocus);
        // With key preview on, the form's Form_KeyDown sees each key first and hands it to the
        // knob table.
        form.setKeyPreview(true);
        form.keys = [this](int16_t key, int16_t shift) { core.knobs.Form_KeyDown(key, shift); };
        // Each message the wheel filter hooks goes to the core's wheel handler, whose answer says
        // whether it was taken.
        wheel.Hook([this](const ui::HookMessage& m) { return core.wheel.deliver(m); });
        form.setClientSize(9300, 2500);
        form.Show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        // Focus and key events only land as the tests expect in an active window, so SetUp stops
        // the test here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The digits start with the VFO's frequency. The first-digit and last-digit captions are
        // checked against it.
        core.tuning.Display7Seg(vfoObject.FormattedTunedFreq());
    }

    // Indexes the nine digits without a check, so d must be 0 to 8.
    QWidget* digit(int d) { return controls.lbl7Seg[static_cast<size_t>(d)]->widget(); }
    static QPoint middle(QWidget* w) { return w->rect().center(); }
    // A real turn of the wheel over a widget: Qt offers it to the parents that ignore it.
    static void turnWheel(QWidget* over, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Shared by every call and test, so each wheel event gets a later timestamp than the one
        // before.
        static ulong stamp = 0;
        const QPointF at = middle(over);
        // No pixel delta, only a vertical angle delta. Qt counts it in eighths of a degree, so 120
        // is one standard notch.
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        e.setTimestamp(++stamp);
        // Marked spontaneous, so Qt and the application handle it as an event from the window
        // system rather than one sent by code.
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(over, &e);
    }
    static void key(QWidget* to, QEvent::Type type, int qtKey, bool autoRepeat = false) {
        QKeyEvent e(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(to, &e);
    }
    // A place in twips as the screen has it: on whole pixels.
    static TwipsRect onPixels(const TwipsRect& r) {
        // Converting to pixels and back rounds each value to a whole pixel at the screen's scale.
        const auto snap = [](int32_t t) { return ui::twips(ui::pixels(t)); };
        return {snap(r.left), snap(r.top), snap(r.width), snap(r.height)};
    }
    TwipsRect markerNow() const {
        const ui::Shape& m = controls.shpTuneStep;
        // The shape's coordinates are floating point, so they are rounded to whole twips before
        // being compared with onPixels.
        return {int32_t(std::lround(m.Left())), int32_t(std::lround(m.Top())),
                int32_t(std::lround(m.Width())), int32_t(std::lround(m.Height()))};
    }
};

} // namespace

// Before the start-up writes the tuning step, the rate labels carry their design captions.
TEST(TuningControlsDesign, TheRateLabelsCarryTheirDesignCaptions) {
    ui::Form form;
    // Built without connect or a core, so the labels still hold their design captions.
    const frontpanel::TuningControls controls{&form, 0, 0};
    EXPECT_EQ(controls.lblTuningRate.Caption(), "x 100 kHz");
    EXPECT_EQ(controls.lblTuneDialRate.Caption(), "x 100 Hz");
}

TEST_F(PanelWindow, TheMarkerFollowsThePointerAlongTheDigits) {
    for (int d : {3, 6, 8}) {
        QTest::mouseMove(digit(d), middle(digit(d)));
        EXPECT_EQ(markerNow(),
                  onPixels(frontpanel::markerAround(controls.digitRect(static_cast<int16_t>(d)))))
            << d;
        EXPECT_TRUE(controls.shpTuneStep.Visible());
        EXPECT_EQ(controls.lbl7Seg[static_cast<size_t>(d)]->ForeColor(), paneltest::kReadoutFocus);
    }
    // Only the digit under the pointer takes the focus colour. Digit 3 went back to normal once
    // the pointer moved on.
    EXPECT_EQ(controls.lbl7Seg[3]->ForeColor(), paneltest::kReadoutNormal);
    EXPECT_EQ(state().ActiveKnob, 1);
    // With the pointer last over digit 8, the rate caption names that digit's step.
    EXPECT_EQ(controls.lblTuningRate.Caption(), "x 1 dHz");
    EXPECT_EQ(controls.lbl7Seg[0]->Caption(), "1");
    EXPECT_EQ(controls.lbl7Seg[8]->Caption(), "4");
}

TEST_F(PanelWindow, AClickLocksTheStepAndShowsTheLockPicture) {
    QTest::mouseMove(digit(4), middle(digit(4)));
    QTest::mouseClick(digit(4), Qt::LeftButton, Qt::NoModifier, middle(digit(4)));
    EXPECT_TRUE(controls.imgTuneStepLock.Visible());
    EXPECT_TRUE(state().TuneStepLocked);
    EXPECT_EQ(controls.lblTuningRate.Caption(), "x 1 KHz");
    // Any hover while the step is locked leaves the marker where it was.
    QTest::mouseMove(digit(6), middle(digit(6))); // locked: the marker stays
    EXPECT_EQ(markerNow(), onPixels(frontpanel::markerAround(controls.digitRect(4))));
    // A double click on the lock picture undoes the lock, both on screen and in the VFO.
    QTest::mouseDClick(controls.imgTuneStepLock.widget(), Qt::LeftButton);
    EXPECT_FALSE(controls.imgTuneStepLock.Visible());
    EXPECT_FALSE(vfoObject.TuneStepLock());
}

TEST_F(PanelWindow, UpHeldWithAutoRepeatKeepsItsRequestUntilReleased) {
    QTest::mouseMove(controls.picFreqDisp.widget(), QPoint(2, 2));
    ASSERT_EQ(QApplication::focusWidget(), controls.picFreqDisp.widget());
    QWidget* readout = controls.picFreqDisp.widget();
    // The first press asks for a step up and sets the repeat interval to 20 ms.
    key(readout, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_TRUE(state().TuneUpRequest);
    EXPECT_EQ(tuneInterval, 20);
    for (int i = 0; i < 3; ++i) {
        state().TuneUpRequest = false; // the repeat timer served the step
        // This release and press pair, both flagged as auto-repeat, is how a held key arrives. The
        // release must not cancel the request.
        key(readout, QEvent::KeyRelease, Qt::Key_Up, true);
        key(readout, QEvent::KeyPress, Qt::Key_Up, true);
        EXPECT_TRUE(state().TuneUpRequest) << i;
    }
    // Only a release without the auto-repeat flag ends the request and clears the repeat step.
    key(readout, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_FALSE(state().TuneUpRequest);
    EXPECT_FLOAT_EQ(state().RepeatStep, 0);
}

TEST_F(PanelWindow, ThePointerOverADigitGivesTheReadoutTheKeys) {
    // The digits cover the readout's picture: a pointer that never crosses its bare edge still reaches it.
    QTest::mouseMove(digit(frontpanel::design::kDigit1kHz), middle(digit(frontpanel::design::kDigit1kHz)));
    ASSERT_EQ(QApplication::focusWidget(), controls.picFreqDisp.widget());
    key(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_Up);
    EXPECT_TRUE(state().TuneUpRequest);
    EXPECT_FLOAT_EQ(state().RepeatStep, 10000); // the step of the digit under the pointer
    key(QApplication::focusWidget(), QEvent::KeyRelease, Qt::Key_Up);
}

TEST_F(PanelWindow, CtrlAndTheWheelOverAKnobLabelStepItByItsFineStep) {
    QTest::mouseMove(controls.lblBFO.label.widget(), middle(controls.lblBFO.label.widget()));
    EXPECT_EQ(state().ActiveKnob, lblBFOIndex);
    turnWheel(controls.lblBFO.label.widget(), 120, Qt::ControlModifier); // one notch, one step
    // One notch with Ctrl moves the BFO knob one fine step from 0. The mixer centre follows it, at
    // one more than 12000.
    EXPECT_FLOAT_EQ(core.ctlArray[lblBFOIndex].Value, 1.0f);
    EXPECT_EQ(controls.lblBFO.label.Caption(), "1");
    EXPECT_EQ(state().MixerCentre, 12001);
}

TEST_F(PanelWindow, AWheelOverAShownDropDownMovesTheActiveKnobAlone) {
    // Index 8 is the 1000 step of the tuning table.
    controls.cboTuningSteps.setListIndex(8);
    // A right click on the rate label shows the step drop-down.
    QTest::mouseClick(controls.lblTuningRate.widget(), Qt::RightButton);
    ASSERT_TRUE(controls.cboTuningSteps.Visible());
    QTest::mouseMove(controls.lblBFO.label.widget(), middle(controls.lblBFO.label.widget()));
    for (int i = 0; i < 2; ++i)
        turnWheel(controls.cboTuningSteps.widget(), -120);
    // Two notches down without Ctrl move the active BFO knob by 20 each, from 0 to -40, while the
    // list stays put.
    EXPECT_FLOAT_EQ(core.ctlArray[lblBFOIndex].Value, -40.0f);
    EXPECT_EQ(controls.cboTuningSteps.ListIndex(), 8);
    // With no knob active the turn is the list's own.
    state().ActiveKnob = 0;
    turnWheel(controls.cboTuningSteps.widget(), -120);
    // One notch down moves the list to index 9, and the VFO takes its step of 500.
    EXPECT_EQ(controls.cboTuningSteps.ListIndex(), 9);
    EXPECT_DOUBLE_EQ(vfoObject.TuneStep(), 500);
}

TEST_F(PanelWindow, LeftRightAndSpaceReachTheWindowsKeyHandler) {
    QTest::mouseMove(shiftLabel.label.widget(), middle(shiftLabel.label.widget()));
    ASSERT_EQ(state().ActiveKnob, 3);
    // The hover marked knob 3, and the shell's focusSink gave the picture the keyboard.
    ASSERT_EQ(QApplication::focusWidget(), Picture1.widget());
    // A value away from the default, so the effect of Space can be seen.
    core.ctlArray[3].Value = 50;
    QTest::keyClick(Picture1.widget(), Qt::Key_Right);
    // Right moves the active knob up by one and Left back down.
    EXPECT_EQ(state().ActiveKnob, 4);
    QTest::keyClick(Picture1.widget(), Qt::Key_Left);
    EXPECT_EQ(state().ActiveKnob, 3);
    QTest::keyClick(Picture1.widget(), Qt::Key_Space);
    // Space puts the knob back to 0 and rewrites its caption to match.
    EXPECT_FLOAT_EQ(core.ctlArray[3].Value, 0.0f);
    EXPECT_EQ(shiftLabel.label.Caption(), "0");
    EXPECT_EQ(form.seen, (std::vector<int16_t>{39, 37, 32}));
}

TEST_F(PanelWindow, DraggingTheDialTunesOneStepPerTurnEvent) {
    QWidget* face = controls.dialtuner.widget();
    const QPointF centre = QRectF(face->rect()).center();
    // A point at 80 % of the face's half-width from the centre. 0 degrees is straight up and
    // angles grow clockwise, since screen y grows downward.
    const auto at = [&](double degrees) {
        const double a = degrees * 3.14159265358979323846 / 180;
        return centre + QPointF(std::sin(a), -std::cos(a)) * (centre.x() * 0.8);
    };
    const auto send = [&](QEvent::Type type, double degrees, Qt::MouseButton button, Qt::MouseButtons held) {
        // Sent with sendEvent and not marked spontaneous, unlike the wheel and key helpers.
        QMouseEvent e(type, at(degrees), face->mapToGlobal(at(degrees)), button, held, Qt::NoModifier);
        QApplication::sendEvent(face, &e);
    };
    // Press at 0 degrees, nine moves in 10-degree steps up to 90, then release there.
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
    for (int a = 10; a <= 90; a += 10)
        send(QEvent::MouseMove, a, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 90, Qt::LeftButton, Qt::NoButton);
    // Nine moves of two or three positions each: nine steps of 100 Hz from the 100 Hz grid.
    EXPECT_EQ(controls.dialtuner.Value(), 25);
    // The step is the 1000 set in SetUp, so the 234 below the grid is dropped before the nine
    // steps are added.
    EXPECT_EQ(vfoObject.TunedFrequency(), 140'741'000 + 9 * 1000);
}
