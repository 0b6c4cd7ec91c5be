// The main window as the receiver's view: labels, timers, the panels' widget steps, the colours, the frames'
// highlight and the layouts.
#include <QPoint>

#include "frontpanel/TuningSteps.h"
#include "mainwindow/MainWindowDesign.h"
#include "mainwindow/frmMain.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/PanelControls.h"
#include "platform/ui/Twips.h"
#include "platform/ui/modMemTricks.h"

namespace {

using mainwindow::ControlKind;
using runtime::resumeNext;
using ui::place;

// The checks run in this order and the first type that matches decides the kind. A control of none
// of these types is Other, and recolour then picks its colours for Other.
ControlKind kindOf(ui::Control& c) {
    if (dynamic_cast<ui::Frame*>(&c)) return ControlKind::Frame;
    if (dynamic_cast<ui::Label*>(&c)) return ControlKind::Label;
    if (dynamic_cast<ui::OptionButton*>(&c)) return ControlKind::OptionButton;
    if (dynamic_cast<ui::CheckBox*>(&c)) return ControlKind::CheckBox;
    if (dynamic_cast<ui::TextBox*>(&c)) return ControlKind::TextBox;
    if (dynamic_cast<ui::PictureBox*>(&c)) return ControlKind::PictureBox;
    if (dynamic_cast<ui::ComboBox*>(&c)) return ControlKind::ComboBox;
    if (dynamic_cast<ui::Shape*>(&c)) return ControlKind::Shape;
    return ControlKind::Other;
}

// Where the popups' places are reckoned from: the corner of what holds the preset frame, as the layout
// at the load placed it.
QPoint presetsOrigin(const ui::PictureBox& holder, const QWidget* form) {
    // The holder's top-left corner is mapped into the form's coordinates. When the holder has no
    // widget or there is no form, the origin is (0, 0).
    return holder.widget() && form ? holder.widget()->mapTo(form, QPoint(0, 0)) : QPoint(0, 0);
}

} // namespace

void frmMain::resizeToDesignHeight() {
    // Only the client height goes back to the design value; the current width is kept.
    setClientSize(ScaleWidth(), static_cast<int32_t>(mainwindow::design::kClientHeight));
}

mainwindow::ChromeMetrics frmMain::measureChrome() const {
    // The outer size and the inner scale size are passed together, and the chrome is worked out
    // from them.
    return mainwindow::measureChrome(Width(), Height(), ScaleWidth(), ScaleHeight());
}

void frmMain::focusSink() {
    resumeNext([this] { Picture1.SetFocus(); });
}

bool frmMain::PowerOn() const {
    // contains(0) is checked first, so a window without button 0 reads as powered off and never
    // indexes a missing button.
    return optPwr.contains(0) && optPwr[0].Value();
}

void frmMain::enablePowerButtons() {
    // Each button from LBound to UBound is enabled in a resumeNext call of its own.
    for (int16_t i = optPwr.LBound(); i <= optPwr.UBound(); ++i)
        resumeNext([&] { optPwr[i].setEnabled(true); });
}

void frmMain::setPowerColours(int32_t onColour, int32_t offColour) {
    // Only the On (0) and Off (1) buttons take these colours; the Close button (2) keeps its own.
    optPwr[0].setForeColor(onColour);
    optPwr[1].setForeColor(offColour);
}

void frmMain::setLabel(mainwindow::WindowLabel label, const std::string& caption) {
    using mainwindow::WindowLabel;
    // The order of this table has to follow the order of WindowLabel, since the label's value is
    // used as the index: the enum's first value reaches lblClock, its second lblCLKINFreq, and so
    // on up to Label15.
    ui::Label* const labels[] = {&lblClock, &lblCLKINFreq, &lblIFFreq, &lblVer, &Label15};
    labels[static_cast<size_t>(label)]->setCaption(caption);
}

ui::Timer& frmMain::timerOf(mainwindow::WindowTimer timer) {
    // As with the labels, this table follows the order of WindowTimer, and the timer's value picks
    // its slot: the first value is tmrTune and the fourth is tmrPerfStats.
    ui::Timer* const timers[] = {&tmrTune, &tmrVFOUpdate, &tmrClock, &tmrPerfStats};
    return *timers[static_cast<size_t>(timer)];
}

void frmMain::startTimer(mainwindow::WindowTimer timer, int32_t ms) {
    ui::Timer& t = timerOf(timer);
    // The interval is set before the timer is enabled, so the timer starts with the interval it
    // was given here.
    resumeNext([&] { t.setInterval(ms); });
    resumeNext([&] { t.setEnabled(true); });
}

void frmMain::layOutSubBandButtons(frontpanel::BandPlanPanel& bands) {
    // The scope container's corner, converted from pixels to twips, is where the band controls
    // measure the sub-band popups from.
    const QPoint o = presetsOrigin(picScopeContainer, this);
    BandControls.LayOutSubBandButtons(bands, ui::twips(o.x()), ui::twips(o.y()));
}

void frmMain::layOutPresetButtons(frontpanel::BandPlanPanel& bands) {
    const QPoint o = presetsOrigin(picScopeContainer, this);
    // The preset buttons are placed from the same origin as the sub-band buttons.
    BandControls.LayOutPresetButtons(bands, ui::twips(o.x()), ui::twips(o.y()));
}

void frmMain::fillStepSelector(int32_t backColour, int32_t foreColour, double tuneStep) {
    ui::ComboBox& list = Tuning.cboTuningSteps;
    // The list is cleared, hidden and recoloured before it is filled. This method never shows it
    // again.
    resumeNext([&] { list.Clear(); });
    resumeNext([&] { list.setVisible(false); });
    resumeNext([&] { list.setBackColor(backColour); });
    resumeNext([&] { list.setForeColor(foreColour); });
    const auto& steps = Context.TuningSteps;
    for (const int32_t step : steps)
        resumeNext([&] { list.AddItem(frontpanel::TuningStepListText(step)); });
    // The first step that equals tuneStep is selected. For example, with steps {10, 100, 1000} and
    // tuneStep 100 the index becomes 1. If no step matches, the list keeps the index it had after
    // Clear.
    resumeNext([&] {
        for (size_t i = 0; i < steps.size(); ++i)
            if (static_cast<double>(steps[i]) == tuneStep) {
                list.setListIndex(static_cast<int32_t>(i));
                return;
            }
    });
}

void frmMain::unhookWheel() {
    // Unhook is only called while the filter is hooked, so calling this again does nothing.
    if (wheelFilter_.hooked()) wheelFilter_.Unhook();
}

void frmMain::blackenDisplayPictures() {
    // Both scope pictures, indices 0 and 1, are set to black (0).
    for (int16_t i = 0; i <= 1; ++i)
        resumeNext([&] { ScopePanel.picScope[i].setBackColor(0); });
}

void frmMain::overlayFrequencyLabels() {
    ui::Label& under = ScopePanel.lblSpectrumFreq[0];
    const ui::Label& over = ScopePanel.lblSpectrumFreq[1];
    // Label 0 takes the font and the bounds of label 1, so it lies exactly on top of it.
    resumeNext([&] { under.setFontName(over.FontName()); });
    resumeNext([&] { under.Move(over.Left(), over.Top(), over.Width(), over.Height()); });
}

void frmMain::layOutRecorderPanel() {
    // Nothing is done once the recorder widgets have been released.
    if (!RecorderControls) return;
    const double height = picRecorder.surface().ScaleHeight();
    ui::TextBox& name = RecorderControls->txtRecordFileName;
    resumeNext([&] { RecorderControls->centreButtons(height); });
    // This centres the name box vertically. For example, with a surface 600 high and a box 300
    // high, its top is (600 - 300) / 2 = 150.
    resumeNext([&] { name.setTop((height - name.Height()) / 2); });
    resumeNext([&] { name.setLocked(true); });
}

void frmMain::setRecordingFramesColour(int32_t colour) {
    Controls.frRecordSampling.setForeColor(colour);
    Controls.frRecordBitsPerSample.setForeColor(colour);
}

// ---- Colours and frames ----

// The pass by kind over every control, then each panel's own steps.
void frmMain::recolourWidgets(const mainwindow::RecolourPass& pass) {
    forEachControl([&](ui::Control& c) {
        // recolour may set a back colour, a fore colour, both or neither for a kind, and only the
        // ones it sets are applied below.
        const mainwindow::ControlColours colours =
            mainwindow::recolour(kindOf(c), pass.WindowBack, pass.Scheme);
        if (colours.BackColor)
            resumeNext([&] {
                // A picture's own surface takes the colour and is cleared to it, as a new back colour clears
                // a picture.
                if (auto* picture = dynamic_cast<ui::PictureBox*>(&c)) {
                    picture->setBackColor(*colours.BackColor);
                    picture->surface().Cls();
                } else {
                    c.setBackColor(*colours.BackColor);
                }
            });
        if (colours.ForeColor) resumeNext([&] { c.setForeColor(*colours.ForeColor); });
    });
    const mainwindow::DerivedColours& d = pass.Derived;
    // The readout: the dial's picture shows its drawing, not its back colour, until it is cleared.
    resumeNext([&] { Tuning.picTuneDial.setBackColor(Tuning.dialtuner.ColorDial()); });
    resumeNext([&] { Tuning.picTuneDial.Cls(); });
    for (auto& digit : Tuning.lbl7Seg)
        resumeNext([&] { digit->setForeColor(d.TuningDigits); });
    // Each decimal-point shape gets the same colour for its fill, its border and its back.
    for (auto& point : Tuning.shpDP) {
        resumeNext([&] { point->setFillColor(d.DecimalPoints); });
        resumeNext([&] { point->setBorderColor(d.DecimalPoints); });
        resumeNext([&] { point->setBackColor(d.DecimalPoints); });
    }
    for (auto& scale : Tuning.lblScale)
        resumeNext([&] { scale->setForeColor(d.ScaleLabels); });
    resumeNext([&] { Tuning.lblTuningRate.setForeColor(d.TuningText); });
    resumeNext([&] { Tuning.lblBFODesc.setForeColor(d.TuningText); });
    resumeNext([&] { Tuning.lblTuneDialRate.setForeColor(d.TuneDialRate); });
    resumeNext([&] { Controls.chkTuneLo.setForeColor(d.TuningText); });
    resumeNext([&] { lblClock.setForeColor(d.Clock); });
    resumeNext([&] { optPwr[0].setForeColor(d.PowerOn); });
    resumeNext([&] { optPwr[1].setForeColor(d.PowerOff); });
    resumeNext([&] { optPwr[2].setForeColor(d.PowerClose); });
    // The scope pictures change only when the pass brings a scope colour. Picture 1 copies the
    // colour read back from picture 0.
    if (pass.ScopeBack) {
        resumeNext([&] { ScopePanel.picScope[0].setBackColor(*pass.ScopeBack); });
        resumeNext([&] { ScopePanel.picScope[1].setBackColor(ScopePanel.picScope[0].BackColor()); });
    }
    // The meter stays black on any scheme; its scale is drawn again next.
    Meter.picSmeter.forEach([](ui::PictureBox& p) {
        resumeNext([&] { p.setBackColor(0); });
        resumeNext([&] { p.Cls(); });
    });
    // The recorder's time and size in the knobs' focus colour; the file name box with them, as a text box
    // keeps the window's background and its own dark text would not read on a dark scheme.
    if (RecorderControls)
        for (ui::Control* c : std::initializer_list<ui::Control*>{&RecorderControls->lblRecordTime,
                                                                  &RecorderControls->lblRecordSize,
                                                                  &RecorderControls->txtRecordFileName})
            resumeNext([&] { c->setForeColor(d.RecorderLabels); });
}

void frmMain::unfocusFrames(int32_t frameNormal) {
    // Every control whose kind is Frame, in the window and in its panels, goes back to the normal
    // colour.
    forEachControl([&](ui::Control& c) {
        if (kindOf(c) == ControlKind::Frame) c.setForeColor(frameNormal);
    });
}

void frmMain::setFrameColour(frontpanel::KnobFrame frame, int32_t colour) {
    // A KnobFrame that has no frame here is passed over.
    if (ui::Frame* f = frameOf(frame)) f->setForeColor(colour);
}

ui::Frame* frmMain::frameOf(frontpanel::KnobFrame frame) {
    using frontpanel::KnobFrame;
    // Each KnobFrame value maps to the frame that shows its highlight. A value outside these cases
    // gives nullptr.
    switch (frame) {
    case KnobFrame::frAFOut:
        return &Controls.frAFOut;
    case KnobFrame::frAGC:
        return &Controls.frAGC;
    case KnobFrame::frIFFilter:
        return &Controls.frIFFilter;
    case KnobFrame::frNB:
        return &Controls.frNB;
    case KnobFrame::frNotch:
        return &Controls.frNotch;
    case KnobFrame::frDispMode:
        return &frDispMode;
    case KnobFrame::frScopeChn1Ctl:
        return &ScopePanel.frScopeChn1Ctl;
    case KnobFrame::frScopeChn2Ctl:
        return &ScopePanel.frScopeChn2Ctl;
    case KnobFrame::frScopeMode:
        return &ScopePanel.frScopeMode;
    case KnobFrame::frScopeSweep:
        return &ScopePanel.frScopeSweep;
    case KnobFrame::frScopeYMode:
        return &ScopePanel.frScopeYMode;
    }
    return nullptr;
}

// ---- Title bar and layouts ----

void frmMain::ShowTitleBar(bool on) {
    modMemTricks::ShowTitleBar(*this, on);
}

void frmMain::optDisplaySize_Click(int16_t Index) {
    // The window passes the layout buttons' click on to the receiver, which applies the layout.
    receiver_->optDisplaySize_Click(Index);
}

// The size the window is given while it is built is its own; from the receiver on, the layout holds it.
void frmMain::Form_Resize() {
    if (receiver_) receiver_->Form_Resize();
}

void frmMain::markLayoutButton(int16_t Index) {
    // Every layout button is first set to the other colour, then the chosen button takes the
    // chosen colour and its value.
    optDisplaySize.forEach([](ui::OptionButton& b) { b.setForeColor(ui::kOtherColour); });
    optDisplaySize[Index].setForeColor(ui::kChosenColour);
    optDisplaySize[Index].setValue(true);
}

int16_t frmMain::selectedLayoutButton() const {
    // The first selected button is returned, counting up from LBound; -1 means no button is
    // selected.
    for (int16_t i = optDisplaySize.LBound(); i <= optDisplaySize.UBound(); ++i)
        if (optDisplaySize[i].Value()) return i;
    return -1;
}

void frmMain::placePanels(const mainwindow::LayoutPlan& p) {
    // The panel's visibility and its enabled state always follow the same flag.
    picElektor200705.setVisible(p.ElektorPanel);
    picElektor200705.setEnabled(p.ElektorPanel);
    place(picRecorder, p.picRecorder);
    place(picScopeContainer, p.picScopeContainer);
    place(picCalib, p.picCalib);
}

void frmMain::setWindowHeight(int32_t twips, int32_t chromeTwips) {
    // The chrome is taken off the asked height. For example, 9000 twips asked with 500 of chrome
    // gives a client height of 8500, while the width stays as it is.
    setClientSize(ScaleWidth(), twips - chromeTwips);
}

void frmMain::setWindowWidth(int32_t twips, int32_t chromeTwips) {
    // Likewise, the chrome is taken off the width, and the height stays as it is.
    setClientSize(twips - chromeTwips, ScaleHeight());
}

bool frmMain::windowStateNormal() const {
    // The window is normal only when none of the minimised, maximised or full-screen flags is set.
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}
