// The display panel's handlers over its view, the analyser, the knob table and the VFO.
#include "display/ScopePanelCore.h"

#include "display/ScopeArithmetic.h"

#include <initializer_list>
#include <optional>

#include "frame/NumberFormat.h"
#include "frame/ScopedFlag.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace display {

namespace {

// MouseDown tests the left button as a bit of the Button mask, but the right button only by
// equality.
constexpr int16_t kLeftButton = 1;
constexpr int16_t kRightButton = 2;

int16_t boxValue(bool ticked) {
    return ticked ? 1 : 0;
}

// Only 1 counts as ticked, so any other value, such as 2, reads as unticked.
bool ticked(const ui::PanelCheckBox& box) {
    return box.Value() == 1;
}

// A box's caption lights while it is ticked.
void markBox(ui::PanelCheckBox& box) {
    // The caption takes the chosen colour while the box is ticked, and the other colour otherwise.
    box.setForeColor(ticked(box) ? ui::kChosenColour : ui::kOtherColour);
}

// Copies the three step sizes from a SliderSteps onto the slider.
void setSteps(ui::PanelSlider& slider, const SliderSteps& steps) {
    slider.setTickFrequency(steps.TickFrequency);
    slider.setSmallChange(steps.SmallChange);
    slider.setLargeChange(steps.LargeChange);
}

} // namespace

// The gain slider moves one step at a time. The sweep sliders get fixed steps here, which
// centreSweepSliders later replaces with steps scaled to their range.
ScopePanelCore::ScopePanelCore(const ScopePanelContext& context) : c_(context) {
    sldSpectrumGain.setLargeChange(1);
    sldSpectrumGain.setSmallChange(1);
    sldSpectrumGain.setTickFrequency(1);
    for (ui::PanelSlider* s : {&sldXWidth, &sldXCentre}) {
        s->setLargeChange(100);
        s->setSmallChange(10);
        s->setTickFrequency(1000);
    }
    wireControls();
}

// Every box marks its caption before its handler runs, as the user's click on it does.
void ScopePanelCore::wireControls() {
    // Each box's Click marks its caption, then runs its member handler. The lambda keeps a
    // reference to the box, which is a member and lives as long as this core.
    const auto box = [this](ui::PanelCheckBox& b, void (ScopePanelCore::*handler)()) {
        b.Click = [this, &b, handler] {
            markBox(b);
            (this->*handler)();
        };
    };
    box(chkChn1On, &ScopePanelCore::chkChn1On_Click);
    box(chkChn2On, &ScopePanelCore::chkChn2On_Click);
    box(chkScopeShowFilters, &ScopePanelCore::chkScopeShowFilters_Click);
    box(chkSpectrumAutoGain, &ScopePanelCore::chkSpectrumAutoGain_Click);
    box(chkSpectrumAnalyser, &ScopePanelCore::chkSpectrumAnalyser_Click);
    box(chkPerfStatsOn, &ScopePanelCore::chkPerfStatsOn_Click);
    box(chkLog, &ScopePanelCore::chkLog_Click);
    box(chkSmoothSpectrum, &ScopePanelCore::chkSmoothSpectrum_Click);
    // Each mode box passes its own index, 0 to 2.
    for (int16_t i = 0; i <= 2; ++i) {
        ui::PanelCheckBox& b = chkScopeMode[static_cast<size_t>(i)];
        b.Click = [this, &b, i] {
            markBox(b);
            chkScopeMode_Click(i);
        };
    }
    // The trigger boxes are reached through chkTrigOn, which accepts only 1 and 2.
    for (int16_t i = 1; i <= 2; ++i) {
        ui::PanelCheckBox& b = chkTrigOn(i);
        b.Click = [this, &b, i] {
            markBox(b);
            chkTrigOn_Click(i);
        };
    }
    // An option click recolours the options before running the handler.
    optSpectrumSource.Click = [this](int16_t i) {
        optSpectrumSource.recolour(i);
        optSpectrumSource_Click(i);
    };
    sldSpectrumGain.Change = [this] { sldSpectrumGain_Change(); };
    sldXCentre.Change = [this] { sldXCentre_Change(); };
    sldXWidth.Change = [this] { sldXWidth_Change(); };
}

// Index 1 maps to trigOn_[0] and index 2 to trigOn_[1]. Any other index raises
// kInvalidPropertyArrayIndex.
ui::PanelCheckBox& ScopePanelCore::chkTrigOn(int16_t Index) {
    if (Index < 1 || Index > 2)
        runtime::raise(runtime::err::kInvalidPropertyArrayIndex, "chkTrigOn",
                       "Control array element does not exist");
    return trigOn_[static_cast<size_t>(Index - 1)];
}

// Only tags 0 and 1 exist; any other index raises.
const std::string& ScopePanelCore::picScopeTag(int16_t Index) const {
    if (Index < 0 || Index > 1)
        runtime::raise(runtime::err::kInvalidPropertyArrayIndex, "picScope",
                       "Control array element does not exist");
    return picScopeTags_[static_cast<size_t>(Index)];
}

// ---- Simple switches

void ScopePanelCore::chkChn1On_Click() {
    analyser().setChn1Enabled(ticked(chkChn1On));
}

void ScopePanelCore::chkChn2On_Click() {
    analyser().setChn2Enabled(ticked(chkChn2On));
}

void ScopePanelCore::chkScopeShowFilters_Click() {
    analyser().setShowFilter(ticked(chkScopeShowFilters));
}

void ScopePanelCore::chkSpectrumAutoGain_Click() {
    analyser().AutoGain = ticked(chkSpectrumAutoGain);
}

void ScopePanelCore::chkSpectrumAnalyser_Click() {
    analyser().Active = ticked(chkSpectrumAnalyser);
}

void ScopePanelCore::chkPerfStatsOn_Click() {
    c_.state.PerfStatsOn = ticked(chkPerfStatsOn);
}

// Clears the flag without changing the box.
void ScopePanelCore::statisticsHidden() {
    c_.state.PerfStatsOn = false;
}

// A ticked box means linear. Value 0 turns log mode on, 1 turns it off, and any other value leaves
// it as it was. Then setMode is called with the unchanged mode.
void ScopePanelCore::chkLog_Click() {
    clsSpectrumAnalyser& a = analyser();
    const int16_t v = chkLog.Value();
    if (v == 0) a.setLogMode(true);
    if (v == 1) a.setLogMode(false);
    a.setMode(a.mode());
}

// A ticked box means fast mode: smoothing stops and the smoothing knob is hidden.
void ScopePanelCore::chkSmoothSpectrum_Click() {
    clsSpectrumAnalyser& a = analyser();
    const bool fast = ticked(chkSmoothSpectrum);
    a.SmoothSpectrum = !fast;
    a.setFastMode(fast);
    lblSpectrumSmooth.setVisible(!fast);
}

void ScopePanelCore::chkTrigOn_Click(int16_t Index) {
    // Setting both boxes below runs their handlers, and those return here while the flag is held.
    if (trigOnBusy_) return;
    const ScopedFlag busy(trigOnBusy_);
    // The trigger boxes act as a pair: clicking box 2 leaves box 1 at 0 and box 2 at 1, and
    // selects trigger channel 2.
    chkTrigOn(1).setValue(boxValue(Index == 1));
    chkTrigOn(2).setValue(boxValue(Index == 2));
    analyser().setTriggerChn(Index);
}

// ---- The display mode

void ScopePanelCore::showChannelKnobs(int16_t gainKnob, float gain, int16_t shiftKnob, float shift) {
    // Each knob's value is written before its caption, so the caption shows the new value.
    knob(gainKnob).Value = gain;
    frontpanel::writeCaption(knob(gainKnob));
    knob(shiftKnob).Value = shift;
    frontpanel::writeCaption(knob(shiftKnob));
}

void ScopePanelCore::chkScopeMode_Click(int16_t Index) {
    // showModeParts sets every mode box's value, and the handlers of those boxes return here.
    if (scopeModeBusy_) return;
    const ScopedFlag busy(scopeModeBusy_);
    analyser().setMode(Index);
    showModeParts(Index);
    showModeRecord();
    // Only modes from kModeSpectrum to kModeXY recentre the sweep sliders.
    if (Index >= kModeSpectrum && Index <= kModeXY) centreSweepSliders();
    // The span the knobs set replaces what the sliders left before any frame is drawn.
    c_.routines.SetScopeXCentre();
    c_.routines.SetScopeXWidth();
}

// The parts of the panel the mode uses, its captions, and the mode's box alone ticked.
void ScopePanelCore::showModeParts(int16_t Index) {
    // Every mode-dependent part is hidden first, then the chosen mode shows its own parts. An
    // unknown mode leaves them all hidden.
    clsSpectrumAnalyser& a = analyser();
    const auto show = [](std::initializer_list<ui::PanelControl*> parts, bool on) {
        for (ui::PanelControl* p : parts)
            p->setVisible(on);
    };
    show({&frScopeSweep, &frScopeYMode, &chkTrigOn(1), &chkTrigOn(2), &lblScopeCtl[2], &lblScopeCtl[3],
          &chkScopeShowFilters, &chkChn1On, &chkChn2On, &lblScopeXCentre, &lblScopeCtl[7]},
         false);
    // The other boxes' handlers find this one running and return.
    for (int16_t i = 0; i <= 2; ++i)
        chkScopeMode[static_cast<size_t>(i)].setValue(boxValue(i == Index));

    // The time scope and the X-Y plot draw every frame as it comes, on a linear scale.
    const auto fastAndLinear = [&] {
        // The boxes are ticked to match: chkSmoothSpectrum at 1 means fast, and chkLog at 1 means
        // linear.
        a.setFastMode(true);
        a.setLogMode(false);
        chkSmoothSpectrum.setValue(1);
        chkLog.setValue(1);
        frScopeYMode.setEnabled(false);
        frScopeYMode.setVisible(false);
    };
    switch (Index) {
    case kModeSpectrum:
        show({&chkChn1On, &chkChn2On, &frScopeYMode, &frScopeSweep}, true);
        frScopeSweep.setCaption("Sweep");
        lblScopeCtl[6].setCaption("Hz/Div");
        // The width knob shows whole hertz with thousands separators in spectrum mode, and
        // milliseconds to three places in time mode.
        knob(kScopeXWidthKnob).Format = "#,###";
        show({&chkScopeShowFilters, &lblScopeXCentre, &lblScopeCtl[7]}, true);
        frScopeYMode.setEnabled(true);
        break;
    case kModeTime:
        show({&chkChn1On, &chkChn2On, &frScopeSweep}, true);
        frScopeSweep.setCaption("Timebase");
        lblScopeCtl[6].setCaption("ms/Div");
        knob(kScopeXWidthKnob).Format = "0.000";
        show({&chkTrigOn(1), &chkTrigOn(2), &lblScopeCtl[2], &lblScopeCtl[3]}, true);
        fastAndLinear();
        break;
    case kModeXY:
        // The mode turns both channels on itself, so their boxes stay hidden.
        show({&lblScopeCtl[2], &lblScopeCtl[3]}, true);
        fastAndLinear();
        break;
    default:
        break;
    }
}

// The boxes and knobs from the new mode's record; each box whose value changes runs its handler.
void ScopePanelCore::showModeRecord() {
    // Each channel's shift routine runs after its knobs show the record's values.
    clsSpectrumAnalyser& a = analyser();
    chkChn1On.setValue(boxValue(a.Chn1Enabled()));
    chkTrigOn(1).setValue(boxValue(a.Chn1Trig()));
    // The box is inverted here, because a ticked log box means linear.
    chkLog.setValue(boxValue(!a.LogMode()));
    chkSmoothSpectrum.setValue(boxValue(a.FastMode()));
    showChannelKnobs(kScopeChn1GainKnob, a.Chn1Gain(), kScopeChn1ShiftKnob, a.Chn1Shift());
    c_.routines.SetChn1Shift();
    chkChn2On.setValue(boxValue(a.Chn2Enabled()));
    chkTrigOn(2).setValue(boxValue(a.Chn2Trig()));
    showChannelKnobs(kScopeChn2GainKnob, a.Chn2Gain(), kScopeChn2ShiftKnob, a.Chn2Shift());
    c_.routines.SetChn2Shift();
}

// The sweep sliders from 0 to the width's maximum, the centre in the middle.
void ScopePanelCore::centreSweepSliders() {
    // With a width maximum of 2000, the centre's range becomes 0 to 2000 and its value 1000.
    sldXWidth.setMin(0);
    setSteps(sldXWidth, sweepSliderSteps(sldXWidth.Max()));
    sldXCentre.setMin(0);
    sldXCentre.setMax(sldXWidth.Max());
    sldXCentre.setValue((sldXCentre.Max() - sldXCentre.Min()) / 2);
    setSteps(sldXCentre, sweepSliderSteps(sldXCentre.Max()));
    // This runs the centre's handler, which also recomputes the width, so the bins follow the new
    // centre.
    sldXCentre_Change();
}

void ScopePanelCore::optSpectrumSource_Click(int16_t Index) {
    c_.state.ScopeSource = Index;
    clsSpectrumAnalyser& a = analyser();
    // The AF output source ignores the tuned frequency and passes 0.
    const int32_t tuned = Index == ScopeSource::AFOut ? 0 : c_.vfo.TunedFrequency();
    const SourceView s = sourceView(Index, a.FSampling, c_.state.BaseIF, c_.state.HiSideLoActive, tuned);
    a.FStart = s.FStart;
    a.FEnd = s.FEnd;
    a.ReverseSpectrum = s.ReverseSpectrum;
    a.FOffset = s.FOffset;
    // The next housekeeping tick rebuilds the filters and reloads the filter curve.
    c_.state.FiltersDirty = true;
}

// ---- Sliders

void ScopePanelCore::sldSpectrumGain_Change() {
    // Under auto gain, the slider sets nothing.
    if (ticked(chkSpectrumAutoGain)) return;
    const SpectrumGain g = spectrumGain(sldSpectrumGain.Max(), sldSpectrumGain.Value());
    sldSpectrumGain.setToolTipText(g.ToolTip);
    analyser().Gain = g.Gain;
}

// A right click sets the gain slider to the middle of its range.
void ScopePanelCore::sldSpectrumGain_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    sldSpectrumGain.setValue(sliderMiddle(sldSpectrumGain.Min(), sldSpectrumGain.Max()));
}

// The width is recomputed after the tooltip, since the span depends on both sliders.
void ScopePanelCore::sldXCentre_Change() {
    const clsSpectrumAnalyser& a = analyser();
    sldXCentre.setToolTipText(centreToolTip(a.HzPerBin(), sldXCentre.Value(), a.FOffset));
    sldXWidth_Change();
}

void ScopePanelCore::sldXCentre_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    sldXCentre.setValue(sliderMiddle(sldXCentre.Min(), sldXCentre.Max()));
    sldXCentre_Change();
}

// Spectrum mode takes its bins from both sliders. Time mode uses the width alone: a width of 512
// gives bins 0 to 511. Any other mode changes nothing.
void ScopePanelCore::sldXWidth_Change() {
    clsSpectrumAnalyser& a = analyser();
    const int32_t min = sldXWidth.Min();
    const int32_t max = sldXWidth.Max();
    const int32_t value = sldXWidth.Value();
    if (a.mode() == kModeSpectrum) {
        const SpectrumSpan s = spectrumSpan(min, max, value, sldXCentre.Value());
        a.StartBin = s.StartBin;
        a.StopBin = s.StopBin;
        sldXWidth.setToolTipText(spectrumWidthToolTip(a.HzPerBin(), a.StartBin, a.StopBin));
    } else if (a.mode() == kModeTime) {
        const int32_t w = timebaseWidth(min, max, value);
        a.ScreenWidth = w;
        a.StartBin = 0;
        a.StopBin = w - 1;
        sldXWidth.setToolTipText(timebaseToolTip(a.StartBin, a.StopBin));
    }
}

void ScopePanelCore::sldXWidth_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    // A right click sets the width to Max minus Min, which is the full range when Min is 0.
    sldXWidth.setValue(sldXWidth.Max() - sldXWidth.Min());
    sldXWidth_Change();
}

// ---- The pointer over the display

void ScopePanelCore::picScope_MouseMove(int16_t Index, int16_t Button, int16_t Shift, float X, float Y) {
    (void)Button;
    (void)Shift;
    // Any frame focus is dropped first, whatever the wheel setting.
    ScopePanelView& v = c_.view;
    c_.highlight.UnFocusFrames();

    // The pointer's height chooses the wheel's tuning step: higher up, larger steps.
    const bool wheel = c_.state.ScrollWheelEnableOverScope;
    ScrollLabel& scope = knob(PicScopeIndex);
    if (wheel) {
        c_.state.ActiveKnob = PicScopeIndex;
        // When no step comes from the height, the label keeps its previous text, which is still
        // floored.
        if (const std::optional<int32_t> step = wheelStepHz(Y, v.displayPicture(Index).ScaleHeight()))
            scope.Text = runtime::CStr(int64_t{*step});
        scope.Text = flooredWheelStep(scope.Text);
        // The tune step is ten times the label's value. RepeatStep and the LSD step both copy it.
        c_.vfo.setTuneStep(10.0 * wheelStepValue(scope.Text));
        c_.state.RepeatStep = static_cast<float>(c_.vfo.TuneStep());
        c_.vfo.setTuneStepLSD(c_.vfo.TuneStep());
    } else {
        c_.state.ActiveKnob = 0;
    }

    const clsSpectrumAnalyser& a = analyser();
    // The RF test picks the readout's format. picScope_MouseDown uses the same test to decide
    // whether a click tunes.
    const bool rf = rfView(a.FOffset, a.FSampling);
    const double f = frequencyUnderPointer(X, a.HzPerBin(), c_.state.IQMode, a.FOffset, rf);
    // Both tags hold the frequency as text. The caption parses it back and uses 0 if the text does
    // not parse.
    picScopeTags_[0] = runtime::CStr(f);
    scopeFreqFormat_ = std::string(scopeFreqFormat(rf));
    picScopeTags_[1] = picScopeTags_[0];

    std::string caption =
        NumberFormat::Format(runtime::parseDouble(picScopeTags_[0]).value_or(0.0), scopeFreqFormat_);
    if (wheel) caption += " : " + NumberFormat::Format(wheelStepValue(scope.Text), "###0");
    v.setFreqLabelCaption(0, caption);

    const ui::Picture& pic0 = v.displayPicture(0);
    // Both labels go to the same place and share one caption, so whichever picture is showing has
    // its label ready.
    const double left = freqLabelLeft(X, pic0.Left(), pic0.ScaleWidth(), v.FreqLabelWidth(0));
    const double width = v.FreqLabelWidth(0);
    const double height = v.FreqLabelHeight(0);
    v.moveFreqLabel(0, left, Y, width, height);
    v.moveFreqLabel(1, left, Y, width, height);
    v.setFreqLabelCaption(1, caption);

    // Only the label of the picture under the pointer shows, and not at all when HideFreqToolTip
    // is set. The other label is always hidden.
    v.setFreqLabelVisible(Index, !a.HideFreqToolTip());
    v.setFreqLabelVisible(Index == 0 ? 1 : 0, false);
}

void ScopePanelCore::picScope_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y) {
    (void)Index;
    (void)Shift;
    (void)X;
    (void)Y;
    // Only a press with the left button's bit set, over an RF view, goes on to tune.
    if ((Button & kLeftButton) == 0) return;
    const clsSpectrumAnalyser& a = analyser();
    if (!rfView(a.FOffset, a.FSampling)) return;
    // A tag that gives no frequency, or a VFO that refuses it, tunes nothing.
    runtime::resumeNext([&] {
        if (const std::optional<int32_t> tuned = clickTuneFrequency(picScopeTags_[0]))
            c_.vfo.setTunedFrequency(*tuned);
    });
}

// Both labels are hidden, since either picture may be showing.
void ScopePanelCore::hideFreqLabels() {
    c_.view.setFreqLabelVisible(0, false);
    c_.view.setFreqLabelVisible(1, false);
}

void ScopePanelCore::picScope_MouseLeave() {
    hideFreqLabels();
}

// Leaving the display for the container hides the readout, drops frame focus and unhighlights
// value label 0.
void ScopePanelCore::picScopeContainer_MouseMove() {
    hideFreqLabels();
    c_.highlight.UnFocusFrames();
    c_.highlight.UnhighlightValueLabel(0);
}

void ScopePanelCore::picScopeCtls_MouseMove() {
    c_.highlight.UnhighlightValueLabel(0);
}

void ScopePanelCore::imgAreaScope_MouseMove() {
    c_.highlight.DarkenControls();
    hideFreqLabels();
}

void ScopePanelCore::picCalib_MouseMove() {
    c_.highlight.DarkenControls();
}

// ---- The bare window and the front panel's mode and filter frames

void ScopePanelCore::Form_MouseMove() {
    // ActiveKnob 0 is the same value the scope hover sets when the wheel is off.
    c_.highlight.DarkenControls();
    c_.state.ActiveKnob = 0;
}

// The caption painter may be empty, and then no caption is painted.
void ScopePanelCore::frDemod_MouseMove(const std::function<void(int32_t)>& paintCaption) {
    c_.highlight.UnFocusFrames();
    if (paintCaption) paintCaption(c_.state.SDRColourSchemes.FrameFocus);
    c_.highlight.UnhighlightValueLabel(kFilterHiKnob);
    c_.highlight.UnhighlightValueLabel(kFilterLoKnob);
    c_.highlight.UnhighlightValueLabel(0);
}

// This repeats frDemod_MouseMove's steps, unhighlighting label 0 first instead of last.
void ScopePanelCore::frFilters_MouseMove(const std::function<void(int32_t)>& paintCaption) {
    c_.highlight.UnFocusFrames();
    if (paintCaption) paintCaption(c_.state.SDRColourSchemes.FrameFocus);
    c_.highlight.UnhighlightValueLabel(0);
    c_.highlight.UnhighlightValueLabel(kFilterHiKnob);
    c_.highlight.UnhighlightValueLabel(kFilterLoKnob);
}

} // namespace display
