// The display panel's widgets and their places.
#include "display/ScopePanel.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/ui/Twips.h"

namespace display {

namespace {

// A picture box placed as itself, so its surface follows at once.
void placePicture(ui::PictureBox& pic, const ui::DesignRect& r) {
    // The rect is in design units, and ui::pixels turns its width and height into the surface's
    // pixel size.
    ui::place(pic, r);
    pic.surface().resize(ui::pixels(r.Width), ui::pixels(r.Height));
}

} // namespace

// Members start in declaration order, and each child is given its parent's widget or container. So
// in the class, a parent must be declared before its children, or the child would ask an unbuilt
// parent for its widget.
ScopePanel::ScopePanel(QWidget* parent, double left, double top)
    : picScopeContainer(parent), imgAreaScope(picScopeContainer.widget()),
      picScopeArea(picScopeContainer.widget()), picScopeCtls(picScopeContainer.widget()),
      frScopeMode(picScopeCtls.widget(), "Scope"), chkSpectrumAnalyser(frScopeMode.container()),
      frScopeSweep(picScopeCtls.widget()), frScopeYMode(picScopeCtls.widget()),
      chkLog(frScopeYMode.container()), chkSmoothSpectrum(frScopeYMode.container()),
      chkScopeShowFilters(frScopeYMode.container()), chkSpectrumAutoGain(frScopeYMode.container()),
      frScopeChn1Ctl(picScopeCtls.widget(), "Chn1"), chkChn1On(frScopeChn1Ctl.container()),
      frScopeChn2Ctl(picScopeCtls.widget(), "Chn2"), chkChn2On(frScopeChn2Ctl.container()),
      lblScopeChn1Gain(frScopeChn1Ctl.container(), kScopeChn1GainKnob),
      lblScopeChn1Shift(frScopeChn1Ctl.container(), kScopeChn1ShiftKnob),
      lblY1Bright(frScopeChn1Ctl.container(), lblY1BrightIndex),
      lblScopeChn2Gain(frScopeChn2Ctl.container(), kScopeChn2GainKnob),
      lblScopeChn2Shift(frScopeChn2Ctl.container(), kScopeChn2ShiftKnob),
      lblY2Bright(frScopeChn2Ctl.container(), lblY2BrightIndex),
      lblScopeXWidth(frScopeSweep.container(), kScopeXWidthKnob),
      lblScopeXCentre(frScopeSweep.container(), kScopeXCentreKnob),
      lblSpectrumSmooth(frScopeYMode.container(), lblSpectrumSmoothIndex),
      lblFrameRate(picScopeCtls.widget(), lblFrameRateIndex), picSliders(picScopeCtls.widget()),
      sldSpectrumGain(picSliders.widget()), sldXWidth(picSliders.widget()), sldXCentre(picSliders.widget()) {
    // The arrays must be loaded before layOut, which indexes picScope, lblSpectrumFreq,
    // chkScopeMode, chkTrigOn, lblScopeCtl and optSpectrumSource.
    picScopeContainer.Move(left, top, kDesignWidth, kDesignHeight);
    picScopeContainer.surface().resize(ui::pixels(kDesignWidth), ui::pixels(kDesignHeight));
    loadArrays();
    setToolTips();
    layOut();
}

void ScopePanel::loadArrays() {
    // The analyser flips between two pictures every frame: one widget shows both, and the frequency
    // labels of both lie on it.
    for (int16_t i = 0; i <= 1; ++i)
        picScope.Load(i, picScopeArea.widget());
    picScope[0].addPage(picScope[1]);
    for (int16_t i = 0; i <= 1; ++i)
        lblSpectrumFreq.Load(i, picScope[0].widget());
    for (int16_t i = 0; i <= 2; ++i)
        chkScopeMode.Load(i, frScopeMode.container());
    // Only indices 1 and 2 are loaded, matching the core's chkTrigOn(1) and chkTrigOn(2).
    chkTrigOn.Load(1, frScopeChn1Ctl.container());
    chkTrigOn.Load(2, frScopeChn2Ctl.container());
    // Maps each caption index to its frame. Captions 0 to 2 and 8 go in channel 1, 3 to 5 and 9 in
    // channel 2, and 6 and 7 in the sweep frame.
    const ui::Frame* ctlFrames[10] = {&frScopeChn1Ctl, &frScopeChn1Ctl, &frScopeChn1Ctl, &frScopeChn2Ctl,
                                      &frScopeChn2Ctl, &frScopeChn2Ctl, &frScopeSweep,   &frScopeSweep,
                                      &frScopeChn1Ctl, &frScopeChn2Ctl};
    for (int16_t i = 0; i < 10; ++i)
        lblScopeCtl.Load(i, ctlFrames[i]->container());
    // The four source options sit directly in picScopeCtls, outside any frame.
    for (int16_t i = 0; i < 4; ++i)
        optSpectrumSource.Load(i, picScopeCtls.widget());
}

// The knob labels' tooltips; the other controls take theirs from the core.
void ScopePanel::setToolTips() {
    // Each pair is a knob label's control and its tooltip text.
    const std::pair<ui::Control*, const char*> tips[] = {
        {&lblScopeXWidth.label, "Sweep Adjust"},
        {&lblScopeXCentre.label, "Centre Offset Adjust"},
        {&lblSpectrumSmooth.label, "Spectrum Smoothing"},
        {&lblFrameRate.label, "Display Frame Rate"},
    };
    for (const auto& [control, tip] : tips)
        control->setToolTipText(tip);
}

void ScopePanel::layOut() {
    // The image area frames the pictures; the pictures lie on it, hidden labels over them.
    ui::place(imgAreaScope, design::imgAreaScope);
    placePicture(picScopeArea, design::picScopeArea);
    for (int16_t i = 0; i <= 1; ++i) {
        placePicture(picScope[i], design::picScope);
        // The pictures get a black background.
        picScope[i].setBackColor(0);
        ui::Label& label = lblSpectrumFreq[i];
        label.setAutoSize(true);
        label.setFontSize(design::kFontSize);
        // White text on a dark background keeps the frequency readout legible over the trace.
        label.setForeColor(0xFFFFFF);
        label.setBackColor(0x400000);
        // The labels start hidden, and the core shows one under the pointer.
        label.setVisible(false);
    }
    // Only picture 0 shows at start.
    picScope[1].setVisible(false);
    placePicture(picScopeCtls, design::picScopeCtls);

    // The list is built once and used twice, first to place the controls and then to set their
    // fonts.
    const std::vector<Placed> controls = controlPlaces();
    for (const Placed& p : controls)
        ui::place(p.control, p.rect);
    // The sliders' holder is placed but hidden. The sliders inside it still get their places, so
    // the mode change can set them.
    ui::place(picSliders, design::picSliders);
    picSliders.setVisible(false);
    ui::place(sldSpectrumGain, design::slider(0));
    ui::place(sldXWidth, design::slider(1));
    ui::place(sldXCentre, design::slider(2));
    // Fonts are set only after every control has been placed.
    for (const Placed& p : controls)
        p.control.setFontSize(design::kFontSize);
}

// The controls in picScopeCtls and its frames, column by column.
std::vector<ScopePanel::Placed> ScopePanel::controlPlaces() {
    // Each frame comes before the controls inside it, and the sweep captions 6 and 7 follow their
    // knob labels.
    std::vector<Placed> p{
        {frScopeMode, design::frScopeMode},
        {chkScopeMode[0], design::chkScopeMode(0)},
        {chkScopeMode[1], design::chkScopeMode(1)},
        {chkScopeMode[2], design::chkScopeMode(2)},
        {chkSpectrumAnalyser, design::chkSpectrumAnalyser},
        {frScopeSweep, design::frScopeSweep},
        {lblScopeXWidth.label, design::lblScopeXWidth},
        {lblScopeCtl[6], design::lblScopeXWidthCaption},
        {lblScopeXCentre.label, design::lblScopeXCentre},
        {lblScopeCtl[7], design::lblScopeXCentreCaption},
        {frScopeYMode, design::frScopeYMode},
        {chkLog, design::chkLog},
        {chkSmoothSpectrum, design::chkSmoothSpectrum},
        {lblSpectrumSmooth.label, design::lblSpectrumSmooth},
        {chkScopeShowFilters, design::chkScopeShowFilters},
        {chkSpectrumAutoGain, design::chkSpectrumAutoGain},
    };
    // Each channel's rows: gain, shift, trigger, brightness, a caption beside each control.
    using Row = design::ChannelRow;
    // Pushes one channel's frame, its On box, four captions and four controls. Both arrays are
    // indexed by the Row's value, so they must be given in Row order: gain, shift, trigger,
    // brightness.
    const auto channel = [&](int n, ui::Frame& frame, ui::CheckBox& on, std::array<ui::Label*, 4> captions,
                             std::array<ui::Control*, 4> rows) {
        p.push_back({frame, design::frScopeChnCtl(n)});
        p.push_back({on, design::chkChnOn});
        for (const Row r : {Row::Gain, Row::Shift, Row::Trig, Row::Brite})
            p.push_back({*captions[static_cast<size_t>(r)], design::channelCaption(r)});
        for (const Row r : {Row::Gain, Row::Shift, Row::Trig, Row::Brite})
            p.push_back({*rows[static_cast<size_t>(r)], design::channelControl(r)});
    };
    // Channel 1's captions are 0, 1, 2 and 8, in row order.
    channel(1, frScopeChn1Ctl, chkChn1On,
            {&lblScopeCtl[0], &lblScopeCtl[1], &lblScopeCtl[2], &lblScopeCtl[8]},
            {&lblScopeChn1Gain.label, &lblScopeChn1Shift.label, &chkTrigOn[1], &lblY1Bright.label});
    // Channel 2's captions run backwards: caption 5 is gain, 4 is shift, 3 is trigger and 9 is
    // brightness.
    channel(2, frScopeChn2Ctl, chkChn2On,
            {&lblScopeCtl[5], &lblScopeCtl[4], &lblScopeCtl[3], &lblScopeCtl[9]},
            {&lblScopeChn2Gain.label, &lblScopeChn2Shift.label, &chkTrigOn[2], &lblY2Bright.label});
    for (int16_t i = 0; i < 4; ++i)
        p.push_back({optSpectrumSource[i], design::optSpectrumSource(i)});
    // The frame rate label sits last, outside the frames.
    p.push_back({lblFrameRate.label, design::lblFrameRate});
    return p;
}

void ScopePanel::forEachControl(const std::function<void(ui::Control&)>& visit) {
    // The fixed list covers the thirty single controls: containers, frames, boxes, the ten knob
    // labels and the sliders with their holder.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&picScopeContainer,
                                                              &imgAreaScope,
                                                              &picScopeArea,
                                                              &picScopeCtls,
                                                              &frScopeMode,
                                                              &chkSpectrumAnalyser,
                                                              &frScopeSweep,
                                                              &frScopeYMode,
                                                              &chkLog,
                                                              &chkSmoothSpectrum,
                                                              &chkScopeShowFilters,
                                                              &chkSpectrumAutoGain,
                                                              &frScopeChn1Ctl,
                                                              &chkChn1On,
                                                              &frScopeChn2Ctl,
                                                              &chkChn2On,
                                                              &lblScopeChn1Gain.label,
                                                              &lblScopeChn1Shift.label,
                                                              &lblY1Bright.label,
                                                              &lblScopeChn2Gain.label,
                                                              &lblScopeChn2Shift.label,
                                                              &lblY2Bright.label,
                                                              &lblScopeXWidth.label,
                                                              &lblScopeXCentre.label,
                                                              &lblSpectrumSmooth.label,
                                                              &lblFrameRate.label,
                                                              &picSliders,
                                                              &sldSpectrumGain,
                                                              &sldXWidth,
                                                              &sldXCentre})
        visit(*c);
    // The control arrays' elements are visited after the single controls, one array at a time.
    picScope.forEach(visit);
    lblSpectrumFreq.forEach(visit);
    chkScopeMode.forEach(visit);
    chkTrigOn.forEach(visit);
    lblScopeCtl.forEach(visit);
    optSpectrumSource.forEach(visit);
}

} // namespace display
