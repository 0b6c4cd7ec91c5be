// The frequency readout's controls and their wiring to the front panel's core.
#include "frontpanel/TuningControls.h"

#include <QApplication>
#include <QPalette>

#include "frontpanel/FrontPanelDesign.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Twips.h"

namespace frontpanel {

namespace {

// The frame's layout, in twips. The whole frame fits the band above the receiver's frames (the
// compact layout shows nothing more), so the digits, the rate and the dial stand side by side. The
// digits stand in three groups (MHz, kHz, Hz) and the tenths.
using design::digitLeft, design::kDigitHeight, design::kDigitTop, design::kDigitWidth;
constexpr int32_t kFrameWidth = design::kReadoutFrameWidth, kFrameHeight = design::kReadoutFrameHeight;
// The design rectangle's values are cast to whole twips, so Move and the sums for points and scale
// labels below work in int32_t.
constexpr auto kPictureLeft = static_cast<int32_t>(design::picFreqDisp.Left);
constexpr auto kPictureTop = static_cast<int32_t>(design::picFreqDisp.Top);
constexpr auto kPictureWidth = static_cast<int32_t>(design::picFreqDisp.Width);
constexpr auto kPictureHeight = static_cast<int32_t>(design::picFreqDisp.Height);
constexpr int32_t kGroupGap = design::kDigitGroupGap;
constexpr int32_t kPointSize = 60;
using design::kRateLeft, design::kRateWidth;
constexpr int32_t kLabelHeight = 225;

// The rectangle is in the control's own container's coordinates, each value passed through CLng;
// dialRect shifts it when another container is needed.
TwipsRect rectOf(const ui::Control& c) {
    return {runtime::CLng(c.Left()), runtime::CLng(c.Top()), runtime::CLng(c.Width()),
            runtime::CLng(c.Height())};
}

} // namespace

// The initialisers depend on declaration order: frFreqCtl is made first and picFreqDisp second, so
// every later control can take the frame's container or the picture's widget as its parent.
TuningControls::TuningControls(QWidget* container, int32_t left, int32_t top, WindowHooks hooks)
    : frFreqCtl(container), picFreqDisp(frFreqCtl.container()), shpTuneStep(picFreqDisp.widget()),
      lblTuningRate(frFreqCtl.container(), "x 100 kHz"), imgTuneStepLock(frFreqCtl.container()),
      lblBFODesc(frFreqCtl.container(), design::caption::lblBFODesc),
      lblBFO(frFreqCtl.container(), lblBFOIndex, design::caption::knobLabel),
      cboTuningSteps(frFreqCtl.container()), picTuneDial(frFreqCtl.container()),
      dialtuner(picTuneDial.widget()), lblTuneDialRate(frFreqCtl.container(), "x 100 Hz"),
      hooks_(std::move(hooks)) {
    frFreqCtl.Move(left, top, kFrameWidth, kFrameHeight);
    picFreqDisp.Move(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
    // The picture's scale follows its size once shown; its digits are placed now, in twips.
    picFreqDisp.surface().resize(ui::pixels(kPictureWidth), ui::pixels(kPictureHeight));
    // Strong focus lets the picture take the focus by click or tab, which the KeyDown and KeyUp
    // handlers wired in connect rely on.
    picFreqDisp.widget()->setFocusPolicy(Qt::StrongFocus);

    // Each digit carries its index and takes its rectangle from the design table, in the picture's
    // twips; the array slot matches the index that connect captures for the core.
    for (int16_t d = 0; d < kReadoutDigits; ++d) {
        auto digit = std::make_unique<SevenSegmentDigit>(picFreqDisp.widget());
        digit->setIndex(d);
        const ui::DesignRect r = design::lbl7Seg(d);
        digit->Move(r.Left, r.Top, r.Width, r.Height);
        lbl7Seg[static_cast<size_t>(d)] = std::move(digit);
    }
    // The points after the MHz, the kHz and the Hz digits.
    for (int i = 0; i < 3; ++i) {
        auto point = std::make_unique<ui::Shape>(picFreqDisp.widget());
        point->setIndex(static_cast<int16_t>(i));
        point->setFillStyle(0);
        // The point is centred in the gap between groups, 15 twips to the right. With i = 0, 1, 2
        // it follows digits 1, 4 and 7, the last digits of the MHz, kHz and Hz groups, and its
        // bottom lines up with the digits' bottom.
        point->Move(digitLeft(1 + 3 * i) + kDigitWidth + (kGroupGap - kPointSize) / 2 + 15,
                    kDigitTop + kDigitHeight - kPointSize, kPointSize, kPointSize);
        shpDP[static_cast<size_t>(i)] = std::move(point);
    }
    // The step marker stays hidden until setMarker places it.
    shpTuneStep.setVisible(false);

    const char* scales[3] = {"MHz", "KHz", "Hz"};
    // The groups are digits 0–1, 2–4 and 5–7, matching the points above; the tenths digit gets no
    // scale label.
    const int first[3] = {0, 2, 5}, last[3] = {1, 4, 7};
    for (int i = 0; i < 3; ++i) {
        auto scale = std::make_unique<ui::Label>(frFreqCtl.container(), scales[i]);
        scale->setIndex(static_cast<int16_t>(i));
        // digitLeft is relative to the picture, so the picture's left is added to place the label
        // in the frame. Its width runs to the last digit's right edge: the MHz label spans
        // digitLeft(1) + kDigitWidth − digitLeft(0).
        const int32_t from = kPictureLeft + digitLeft(first[i]);
        scale->Move(from, kPictureTop + kPictureHeight + 15,
                    kPictureLeft + digitLeft(last[i]) + kDigitWidth - from, kLabelHeight);
        scale->setAlignment(2);
        lblScale[static_cast<size_t>(i)] = std::move(scale);
    }

    lblTuningRate.Move(kRateLeft, 300, kRateWidth, kLabelHeight);
    lblTuningRate.setAlignment(2);
    lblTuningRate.setToolTipText("Left Click to Lock Tune Rate, Right Click to Set Tune Step");
    // The 240-twip lock picture is centred over the rate column: a column 1000 twips wide would
    // put it 380 twips in. It stays hidden until setLockPictureVisible shows it.
    imgTuneStepLock.Move(kRateLeft + (kRateWidth - 240) / 2, 585, 240, 330);
    imgTuneStepLock.setToolTipText("Double Click to Unlock Tune Rate");
    imgTuneStepLock.setVisible(false);
    ui::place(lblBFODesc, design::lblBFODesc);
    ui::place(lblBFO.label, design::lblBFO);
    lblBFO.label.setAlignment(1);

    // The selector starts hidden at the frame's origin; showStepSelector moves it into place each
    // time.
    cboTuningSteps.Move(0, 0, 1350, 315);
    cboTuningSteps.setFontName("Courier New");
    cboTuningSteps.setVisible(false);

    picTuneDial.Move(design::picTuneDial.Left, design::picTuneDial.Top, design::picTuneDial.Width,
                     design::picTuneDial.Height);
    picTuneDial.surface().resize(ui::pixels(design::picTuneDial.Width),
                                 ui::pixels(design::picTuneDial.Height));
    dialtuner.Move(design::dialtuner.Left, design::dialtuner.Top, design::dialtuner.Width,
                   design::dialtuner.Height);
    // The dial's rate label sits under the dial: its top is the picture's top plus the dial's
    // bottom within the picture, so it stays inside the frame's coordinates.
    lblTuneDialRate.Move(design::picTuneDial.Left, design::picTuneDial.Top + design::dialtuner.bottom(),
                         design::picTuneDial.Width, kLabelHeight);
    // The dial's rate stands on the dial's own background, at the foot of its picture: its text is black.
    lblTuneDialRate.setBackStyle(0);
    lblTuneDialRate.setAlignment(2);
    lblTuneDialRate.setToolTipText("Right Click to Set Tune Step");
}

// Every lambda holds the core's panels by reference, so the core must outlive these controls. Each
// digit and scale label captures its own index by value.
void TuningControls::connect(FrontPanelCore& core, const TuningStepTable& steps) {
    TuningPanel& t = core.tuning;
    for (int16_t d = 0; d < kReadoutDigits; ++d) {
        SevenSegmentDigit& digit = *lbl7Seg[static_cast<size_t>(d)];
        // The readout's transparent area lies over the digits: a pointer over a digit is over it too, and
        // it gives the readout the keys.
        digit.MouseMove = [&t, d](int16_t, int16_t, float, float) {
            t.img7SegArea_MouseMove();
            t.lbl7Seg_MouseMove(d);
        };
        digit.MouseDown = [&t, d](int16_t button, int16_t, float, float) { t.lbl7Seg_MouseDown(d, button); };
        digit.Click = [&t, d] { t.lbl7Seg_Click(d); };
        digit.DblClick = [&t, d] { t.lbl7Seg_DblClick(d); };
    }
    // The key comes by reference, so the core's handler can change it before the control goes on.
    picFreqDisp.KeyDown = [&t](int16_t& key, int16_t shift) { t.picFreqDisp_KeyDown(key, shift); };
    picFreqDisp.KeyUp = [&t](int16_t&, int16_t) { t.picFreqDisp_KeyUp(); };
    picFreqDisp.MouseMove = [&t](int16_t, int16_t, float, float) { t.picFreqDisp_MouseMove(); };
    picFreqDisp.MouseUp = [&t](int16_t button, int16_t, float, float) { t.picFreqDisp_MouseUp(button); };
    frFreqCtl.MouseMove = [&t](int16_t, int16_t, float, float) { t.frFreqCtl_MouseMove(); };
    lblTuningRate.Click = [&t] { t.lblTuningRate_Click(); };
    lblTuningRate.MouseDown = [&t](int16_t button, int16_t, float, float) {
        t.lblTuningRate_MouseDown(button);
    };
    lblTuneDialRate.MouseDown = [&t](int16_t button, int16_t, float, float) {
        t.lblTuneDialRate_MouseDown(button);
    };
    imgTuneStepLock.DblClick = [&t] { t.imgTuneStepLock_DblClick(); };
    for (int16_t i = 0; i < 3; ++i)
        lblScale[static_cast<size_t>(i)]->Click = [&t, i] { t.lblScale_Click(i); };
    // Clearing first keeps a repeated connect from doubling the list. Item i is steps' i-th entry,
    // since the core receives the ListIndex.
    cboTuningSteps.Clear();
    for (const int32_t step : steps)
        cboTuningSteps.AddItem(TuningStepListText(step));
    // this is captured so ListIndex is read at click time, after the selection has changed.
    cboTuningSteps.Click = [&t, this] { t.cboTuningSteps_Click(cboTuningSteps.ListIndex()); };
    cboTuningSteps.KeyDown = [&t](int16_t& key, int16_t) { t.cboTuningSteps_KeyPress(key); };
    cboTuningSteps.LostFocus = [&t] { t.cboTuningSteps_LostFocus(); };
    // Dial movements go to the core's dial handler, which steps the VFO by the dial's own step.
    dialtuner.Changing = [&core] { core.dial.DialTuner_Changing(); };
    lblBFO.connect(core);
}

// ---- The view

void TuningControls::setDigitCaption(int16_t digit, const std::string& caption) {
    lbl7Seg.at(static_cast<size_t>(digit))->setCaption(caption);
}

void TuningControls::setDigitColour(int16_t digit, int32_t bgr) {
    lbl7Seg.at(static_cast<size_t>(digit))->setForeColor(bgr);
}

// The marker belongs to the picture, so place is in the picture's twips, as digitRect gives them.
void TuningControls::setMarker(const TwipsRect& place, int32_t borderColour) {
    shpTuneStep.Move(place.left, place.top, place.width, place.height);
    shpTuneStep.setBorderColor(borderColour);
    shpTuneStep.setVisible(true);
}

void TuningControls::setTuningRateCaption(const std::string& caption) {
    lblTuningRate.setCaption(caption);
}

void TuningControls::setTuningRateLook(int32_t textColour, const std::string& toolTip) {
    lblTuningRate.setForeColor(textColour);
    lblTuningRate.setToolTipText(toolTip);
}

void TuningControls::setLockPictureVisible(bool visible) {
    imgTuneStepLock.setVisible(visible);
}

// With no hook set, the caption is dropped.
void TuningControls::setLoCaption(const std::string& caption) {
    if (hooks_.loCaption) hooks_.loCaption(caption);
}

// The selector takes the application's button colour with black text; ZOrder(0) lifts it above the
// frame's other controls so it is not hidden behind the readout.
void TuningControls::showStepSelector(int32_t left, int32_t top) {
    cboTuningSteps.setVisible(true);
    cboTuningSteps.setLeft(left);
    cboTuningSteps.setTop(top);
    cboTuningSteps.setBackColor(ui::fromQColor(QApplication::palette().color(QPalette::Button)));
    cboTuningSteps.setForeColor(0);
    cboTuningSteps.ZOrder(0);
}

void TuningControls::hideStepSelector() {
    cboTuningSteps.setVisible(false);
}

void TuningControls::focusReadout() {
    // A readout not on show yet cannot take the focus; the pointer over it is all the same.
    runtime::resumeNext([&] { picFreqDisp.SetFocus(); });
}

void TuningControls::setTuneRepeatInterval(int32_t ms) {
    if (hooks_.tuneRepeatInterval) hooks_.tuneRepeatInterval(ms);
}

// The RIT description and its knob label are enabled or greyed together.
void TuningControls::setRitEnabled(bool enabled) {
    lblBFODesc.setEnabled(enabled);
    lblBFO.label.setEnabled(enabled);
}

TwipsRect TuningControls::digitRect(int16_t digit) const {
    return rectOf(*lbl7Seg.at(static_cast<size_t>(digit)));
}

TwipsRect TuningControls::readoutRect() const {
    return rectOf(picFreqDisp);
}

TwipsRect TuningControls::dialRect() const {
    // The dial sits in its picture; the selector is placed on the frame.
    TwipsRect r = rectOf(dialtuner);
    // Example: a dial at (60, 30) inside a picture at (4000, 100) gives (4060, 130), in the same
    // frame coordinates as stepSelectorRect.
    r.left += runtime::CLng(picTuneDial.Left());
    r.top += runtime::CLng(picTuneDial.Top());
    return r;
}

TwipsRect TuningControls::tuningRateRect() const {
    return rectOf(lblTuningRate);
}

TwipsRect TuningControls::stepSelectorRect() const {
    return rectOf(cboTuningSteps);
}

// ---- Knob labels

KnobLabelControl::KnobLabelControl(QWidget* container, int16_t knob, const std::string& caption)
    : label(container, caption), knob_(knob) {
    // The label's index is the knob number, so the label's array slot matches the knob table.
    label.setIndex(knob);
}

// Both the table's label and the control array's Label entry are cleared, so neither keeps a
// pointer to this control. knob_ must be a valid index into ctlArray.
void KnobLabelControl::disconnect(FrontPanelCore& core) {
    core.knobs.setKnobLabel(knob_, nullptr);
    core.ctlArray[static_cast<size_t>(knob_)].Label = nullptr;
}

void KnobLabelControl::connect(FrontPanelCore& core) {
    core.knobs.setKnobLabel(knob_, this);
    KnobPanel& knobs = core.knobs;
    const int16_t k = knob_;
    // The table is captured by reference and the knob by value, so hover and clicks name this knob
    // even if the label is later moved in its array.
    label.MouseMove = [&knobs, k](int16_t, int16_t, float, float) { knobs.knobLabel_MouseMove(k); };
    label.MouseDown = [&knobs, k](int16_t button, int16_t, float, float) {
        knobs.knobLabel_MouseDown(k, button);
    };
}

} // namespace frontpanel
