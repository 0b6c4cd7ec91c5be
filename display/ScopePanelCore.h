// The display panel's handlers on the main window, Qt-free, with the state of its controls: the display
// mode, channel, trigger, scale and averaging switches, the source point, the sliders in their holder, the
// pointer over the display (the frequency under it, the wheel step its height chooses, click-to-tune) and
// the hover handlers of the bare window and the frames around. Each control runs its handler when its value
// changes, from the user's widget or from code; the panel's widgets mirror the controls and forward the
// pointer's events here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "display/ScopePanelView.h"
#include "display/clsSpectrumAnalyser.h"
#include "frame/ReceiverState.h"
#include "frontpanel/KnobRoutines.h"
#include "frontpanel/PanelPorts.h"
#include "frontpanel/ScrollLabel.h"
#include "platform/ui/PanelControls.h"

namespace display {

// What the handlers reach; none of it is owned.
struct ScopePanelContext {
    ReceiverState& state;
    // The analyser, which the main window makes in its start-up after the panel: a handler that needs it
    // before then raises Object variable not set (91).
    std::function<clsSpectrumAnalyser&()> analyser;
    CtlArray& ctlArray;                    // the display knobs, knob 16's wheel step
    MouseOverS::KnobRoutines& routines;    // the knobs' apply routines the mode change runs
    frontpanel::ShellHighlight& highlight; // the main window's hover routines
    frontpanel::TuningVfo& vfo;
    ScopePanelView& view;
};

class ScopePanelCore {
public:
    explicit ScopePanelCore(const ScopePanelContext& context);
    ScopePanelCore(const ScopePanelCore&) = delete;
    ScopePanelCore& operator=(const ScopePanelCore&) = delete;

    // Simple switches: each sets one analyser member (or PerfStatsOn) from its box.
    void chkChn1On_Click();
    void chkChn2On_Click();
    void chkScopeShowFilters_Click();
    void chkSpectrumAutoGain_Click();
    void chkSpectrumAnalyser_Click();
    void chkPerfStatsOn_Click();
    // A layout without the statistics stops them; the box keeps its tick for when they show again.
    void statisticsHidden();
    // "Lin" unticked is the logarithmic scale; the mode is set again so the scale is refitted.
    void chkLog_Click();
    // "Fast": no averaging, and the averaging knob hidden.
    void chkSmoothSpectrum_Click();
    // The trigger pair acts as a choice in which a click always selects the clicked box.
    void chkTrigOn_Click(int16_t Index);
    // The display mode: the mode, the panel's visibility, the boxes from the mode's record (whose own
    // handlers run), the sliders' handling, then the span from the knobs. A nested call returns at once.
    void chkScopeMode_Click(int16_t Index);
    // The source point: the view's span, direction and offset, and a filter rebuild.
    void optSpectrumSource_Click(int16_t Index);

    // The sliders. Button 2 is the right button.
    void sldSpectrumGain_Change();
    void sldSpectrumGain_MouseDown(int16_t Button);
    void sldXCentre_Change();
    void sldXCentre_MouseDown(int16_t Button);
    void sldXWidth_Change();
    void sldXWidth_MouseDown(int16_t Button);

    // The pointer over the display pictures, X and Y in their user scale.
    void picScope_MouseMove(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void picScope_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    // Wherever the pointer went from the display, the frequency it was over is no longer under it.
    void picScope_MouseLeave();
    // The pointer leaving the display for the areas around it.
    void picScopeContainer_MouseMove();
    void picScopeCtls_MouseMove();
    void imgAreaScope_MouseMove();
    void picCalib_MouseMove();

    // The pointer over the bare window, and over the mode and filter frames of the front panel, whose
    // caption paintCaption colours.
    void Form_MouseMove();
    void frDemod_MouseMove(const std::function<void(int32_t)>& paintCaption);
    void frFilters_MouseMove(const std::function<void(int32_t)>& paintCaption);

    // What the handlers reach, for the start-up steps.
    const ScopePanelContext& context() const noexcept { return c_; }
    clsSpectrumAnalyser& analyser() const { return c_.analyser(); }

    // The frequency under the pointer, as text, kept with each display picture as its tag.
    const std::string& picScopeTag(int16_t Index) const;
    // The number picture of the frequency label, as the last move chose it.
    const std::string& ScopeFreqFormat() const noexcept { return scopeFreqFormat_; }

    // The controls: captions and tooltips as the panel shows them. "Freq", "Time", "Phase".
    std::array<ui::PanelCheckBox, 3> chkScopeMode{ui::PanelCheckBox{"Freq", "Spectrum Analyser"},
                                                  ui::PanelCheckBox{"Time", "Oscilloscope"},
                                                  ui::PanelCheckBox{"Phase", "Lissajous Y1:Y2"}};
    ui::PanelCheckBox chkSpectrumAnalyser{"", "Click to turn on Spectrum Display"};
    ui::PanelControl frScopeSweep{"Sweep"};
    ui::PanelControl frScopeYMode{"Y Mode"};
    ui::PanelCheckBox chkLog{"Lin", "Linear Y Scale"};
    ui::PanelCheckBox chkSmoothSpectrum{"Fast", "Realtime Display"};
    ui::PanelCheckBox chkScopeShowFilters{"Show Fltr ", "Show Filter Curve"};
    ui::PanelCheckBox chkSpectrumAutoGain{"AutoGain"};
    ui::PanelCheckBox chkChn1On{"", "Y1 On"};
    ui::PanelCheckBox chkChn2On{"", "Y2 On"};
    // chkTrigOn(1) and chkTrigOn(2); another index raises Invalid property array index (381).
    ui::PanelCheckBox& chkTrigOn(int16_t Index);
    // The captions of the channels' rows (0 to 2 and 8 channel 1, 3 to 5 and 9 channel 2) and the units of
    // the sweep and centre knobs (6 and 7).
    std::array<ui::PanelControl, 10> lblScopeCtl{ui::PanelControl{"Gain"},   ui::PanelControl{"Shift"},
                                                 ui::PanelControl{"Trig"},   ui::PanelControl{"Trig"},
                                                 ui::PanelControl{"Shift"},  ui::PanelControl{"Gain"},
                                                 ui::PanelControl{"ms/Div"}, ui::PanelControl{"Hz"},
                                                 ui::PanelControl{"Brite"},  ui::PanelControl{"Brite"}};
    // Whether the centre and averaging knobs' labels are shown.
    ui::PanelControl lblScopeXCentre;
    ui::PanelControl lblSpectrumSmooth;
    ui::PanelOptionGroup optSpectrumSource{{"IF in", "IF Input"},
                                           {"Pre Demod", "After IF & Notch Filters"},
                                           {"Post Demod", "Unfiltered Demodulation"},
                                           {"AF Out", "What you hear"}};
    ui::PanelCheckBox chkPerfStatsOn{"On", "Click  Turn on Radio Stats"};
    // The sliders at their design ranges and values; the mode change sets the sweep sliders' ranges.
    ui::PanelSlider sldSpectrumGain{0, 8, 4};
    ui::PanelSlider sldXWidth{1000, 24000, 1000};
    ui::PanelSlider sldXCentre{1000, 24000, 1000};

private:
    ScrollLabel& knob(int16_t index) { return frontpanel::knobAt(c_.ctlArray, index); }
    void wireControls();
    void showChannelKnobs(int16_t gainKnob, float gain, int16_t shiftKnob, float shift);
    void showModeParts(int16_t Index);
    void showModeRecord();
    void centreSweepSliders();
    void hideFreqLabels();

    ScopePanelContext c_;
    std::array<ui::PanelCheckBox, 2> trigOn_{ui::PanelCheckBox{"", "Trigger on Y1"},
                                             ui::PanelCheckBox{"", "Trigger on Y2"}};
    std::array<std::string, 2> picScopeTags_;
    bool scopeModeBusy_ = false;
    bool trigOnBusy_ = false;
    std::string scopeFreqFormat_ = "###0";
};

} // namespace display
