// The display panel's binding: its controls mirror the panel's core, its pictures' and areas' pointer
// events go to the core, its knob labels and knob frames to the front panel's knob table; the pictures and
// frequency labels as the core's view; and the window's hover handlers the core answers for.
#include <functional>

#include "display/ScopePanel.h"

namespace display {

// Remembers the front panel so the destructor can disconnect the same knob labels from it. Each
// follow pairs one of the core's controls with its widget.
void ScopePanel::connect(ScopePanelCore& core, frontpanel::FrontPanelCore& frontPanel) {
    frontPanel_ = &frontPanel;
    for (int16_t i = 0; i <= 2; ++i)
        follow(core.chkScopeMode[static_cast<size_t>(i)], chkScopeMode[i]);
    follow(core.chkSpectrumAnalyser, chkSpectrumAnalyser);
    follow(core.frScopeSweep, frScopeSweep);
    follow(core.frScopeYMode, frScopeYMode);
    follow(core.chkLog, chkLog);
    follow(core.chkSmoothSpectrum, chkSmoothSpectrum);
    follow(core.chkScopeShowFilters, chkScopeShowFilters);
    follow(core.chkSpectrumAutoGain, chkSpectrumAutoGain);
    follow(core.chkChn1On, chkChn1On);
    follow(core.chkChn2On, chkChn2On);
    // The trigger boxes are numbered 1 and 2, unlike the 0-based mode boxes; the core's chkTrigOn
    // raises error 381 for any other index.
    for (int16_t i = 1; i <= 2; ++i)
        follow(core.chkTrigOn(i), chkTrigOn[i]);
    for (int16_t i = 0; i < 10; ++i)
        follow(core.lblScopeCtl[static_cast<size_t>(i)], lblScopeCtl[i]);
    // The centre and averaging labels mirror only whether they are shown, onto the knob label's
    // inner label. The returned undo is kept so the destructor can remove the binding.
    unbind_.push_back(ui::mirrorShown(core.lblScopeXCentre, lblScopeXCentre.label));
    unbind_.push_back(ui::mirrorShown(core.lblSpectrumSmooth, lblSpectrumSmooth.label));
    follow(core.optSpectrumSource, optSpectrumSource);
    follow(core.sldSpectrumGain, sldSpectrumGain);
    follow(core.sldXWidth, sldXWidth);
    follow(core.sldXCentre, sldXCentre);

    // The handlers capture the core by pointer, so the core must outlive these widgets' handlers
    // or be unhooked first.
    ScopePanelCore* c = &core;
    sldSpectrumGain.MouseDown = [c](int16_t Button, int16_t, float, float) {
        c->sldSpectrumGain_MouseDown(Button);
    };
    sldXCentre.MouseDown = [c](int16_t Button, int16_t, float, float) { c->sldXCentre_MouseDown(Button); };
    sldXWidth.MouseDown = [c](int16_t Button, int16_t, float, float) { c->sldXWidth_MouseDown(Button); };
    // Each picture's handlers capture its own index, 0 or 1, so the core knows which picture and
    // tag the pointer is over; leaving either picture runs the same handler.
    for (int16_t i = 0; i <= 1; ++i) {
        picScope[i].MouseMove = [c, i](int16_t Button, int16_t Shift, float X, float Y) {
            c->picScope_MouseMove(i, Button, Shift, X, Y);
        };
        picScope[i].MouseDown = [c, i](int16_t Button, int16_t Shift, float X, float Y) {
            c->picScope_MouseDown(i, Button, Shift, X, Y);
        };
        picScope[i].MouseLeave = [c] { c->picScope_MouseLeave(); };
    }
    picScopeContainer.MouseMove = [c](int16_t, int16_t, float, float) { c->picScopeContainer_MouseMove(); };
    picScopeCtls.MouseMove = [c](int16_t, int16_t, float, float) { c->picScopeCtls_MouseMove(); };
    imgAreaScope.MouseMove = [c](int16_t, int16_t, float, float) { c->imgAreaScope_MouseMove(); };
    // The pictures' holder reports its moves as the image area, so the pointer leaving the display
    // over either area is handled alike.
    picScopeArea.MouseMove = [c](int16_t, int16_t, float, float) { c->imgAreaScope_MouseMove(); };

    frontpanel::KnobPanel& knobs = frontPanel.knobs;
    // The frame handlers capture the front panel's KnobPanel by reference, so it must outlive
    // these frames' handlers.
    const auto frame = [&knobs](ui::Frame& f, frontpanel::KnobFrame which) {
        f.MouseMove = [&knobs, which](int16_t, int16_t, float, float) { knobs.frame_MouseMove(which); };
    };
    frame(frScopeMode, frontpanel::KnobFrame::frScopeMode);
    frame(frScopeSweep, frontpanel::KnobFrame::frScopeSweep);
    frame(frScopeYMode, frontpanel::KnobFrame::frScopeYMode);
    frame(frScopeChn1Ctl, frontpanel::KnobFrame::frScopeChn1Ctl);
    frame(frScopeChn2Ctl, frontpanel::KnobFrame::frScopeChn2Ctl);
    // The destructor disconnects the labels from the same list, so a label added to knobLabels is
    // connected and disconnected in step.
    for (frontpanel::KnobLabelControl* k : knobLabels())
        k->connect(frontPanel);
}

ScopePanel::~ScopePanel() {
    // Removes the mirror bindings first, then drops the down and move handlers that point into the
    // core.
    for (const auto& undo : unbind_)
        undo();
    forEachControl([](ui::Control& c) {
        c.MouseDown = {};
        c.MouseMove = {};
    });
    // If connect never ran, no front panel was stored and no knob label was connected.
    if (!frontPanel_) return;
    for (frontpanel::KnobLabelControl* k : knobLabels())
        k->disconnect(*frontPanel_);
}

std::vector<frontpanel::KnobLabelControl*> ScopePanel::knobLabels() {
    // Channel 1's gain, shift and brightness labels, then channel 2's, then width, centre,
    // averaging and frame rate; both connect and the destructor walk this list.
    return {&lblScopeChn1Gain, &lblScopeChn1Shift, &lblY1Bright,     &lblScopeChn2Gain,  &lblScopeChn2Shift,
            &lblY2Bright,      &lblScopeXWidth,    &lblScopeXCentre, &lblSpectrumSmooth, &lblFrameRate};
}

// ---- The core's view: the pictures and the frequency labels

ui::Picture& ScopePanel::displayPicture(int16_t index) {
    return picScope[index];
}

void ScopePanel::setFreqLabelCaption(int16_t index, const std::string& caption) {
    // Setting the caption also resizes the label, so FreqLabelWidth and FreqLabelHeight read
    // afterwards report the new size.
    lblSpectrumFreq[index].setCaption(caption);
}

double ScopePanel::FreqLabelWidth(int16_t index) const {
    return lblSpectrumFreq[index].Width();
}

double ScopePanel::FreqLabelHeight(int16_t index) const {
    return lblSpectrumFreq[index].Height();
}

void ScopePanel::moveFreqLabel(int16_t index, double left, double top, double width, double height) {
    lblSpectrumFreq[index].Move(left, top, width, height);
}

void ScopePanel::setFreqLabelVisible(int16_t index, bool on) {
    lblSpectrumFreq[index].setVisible(on);
}

// ---- The window's areas beyond the panel

void connectWindowHover(ScopePanelCore& core, frontpanel::ReceiverControls& receiver, ui::Control& picCalib) {
    ScopePanelCore* c = &core;
    ui::Frame* demod = &receiver.frDemod;
    ui::Frame* filter = &receiver.frFilter;
    // The core picks the caption colour, and the callback it is handed writes that colour to the
    // frame whose move raised the event. Each of the two frames paints only its own caption.
    demod->MouseMove = [c, demod](int16_t, int16_t, float, float) {
        c->frDemod_MouseMove([demod](int32_t colour) { demod->setForeColor(colour); });
    };
    filter->MouseMove = [c, filter](int16_t, int16_t, float, float) {
        c->frFilters_MouseMove([filter](int32_t colour) { filter->setForeColor(colour); });
    };
    picCalib.MouseMove = [c](int16_t, int16_t, float, float) { c->picCalib_MouseMove(); };
}

} // namespace display
