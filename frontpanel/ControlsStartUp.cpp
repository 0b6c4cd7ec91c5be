// The start-up steps of the receiver's controls.
#include "frontpanel/ControlsStartUp.h"

#include <cmath>
#include <optional>

#include "frame/LoSide.h"
#include "frame/NumberFormat.h"
#include "frontpanel/StartUpTraces.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace frontpanel::startup {

namespace {

using runtime::CLng;
using runtime::resumeNext;

// A check box's value: 1 when ticked, 0 when not.
int16_t box(bool ticked) {
    return ticked ? 1 : 0;
}

void setUpAgcSlider(ui::PanelSlider& s, int32_t value) {
    // The tick spacing is a tenth of the slider's range, and the other steps follow from it: a
    // range of 0 to 200 gives ticks of 20, a large change of 20 and a small change of 10.
    resumeNext([&] { s.setTickFrequency(CLng((static_cast<double>(s.Max()) - s.Min()) / 10)); });
    resumeNext([&] { s.setLargeChange(s.TickFrequency()); });
    resumeNext([&] { s.setSmallChange(CLng(s.LargeChange() / 2.0)); });
    // The value is set last, after the steps are in place.
    resumeNext([&] { s.setValue(value); });
}

} // namespace

void InitialiseAgcSliders(FrontPanelCore& core, const Trace& trace) {
    TraceSequence steps(trace, kAgcSliderTraces);
    steps.next();
    // The attack slider starts at 100 and the decay slider at 40.
    setUpAgcSlider(core.levels.sldAGCAttack, 100);
    steps.next();
    setUpAgcSlider(core.levels.sldAGCDecay, 40);
}

void SelectFastAgc(FrontPanelCore& core) {
    ReceiverState& st = core.state;
    resumeNext([&] { core.levels.optAGC.setValue(1, true); });
    st.AGCMode = 1;
    // Mode 1 is chosen while the AGC is left off.
    st.AGCOn = false;
}

void FillDefaultTables(FrontPanelCore& core, const Trace& trace) {
    FilterTables& tables = core.tables;
    ReceiverState& st = core.state;
    const FilterTables defaults = DefaultFilterTables();
    TraceSequence steps(trace, kDefaultTableTraces);
    // Each of the five AF rows is traced before it is copied; with the three AGC rows and the two
    // single steps below, the sequence advances ten times.
    for (size_t row = 0; row < 5; ++row) {
        steps.next();
        tables.AfFilterPreset[row] = defaults.AfFilterPreset[row];
    }
    // The three AGC rows are traced together, then filled at once from the AGC knobs' maxima.
    for (int row = 1; row <= 3; ++row)
        steps.next();
    resumeNext([&] {
        FillAgcPresetRows(tables, core.ctlArray[kAGCAttackKnob].Max, core.ctlArray[kAGCDecayKnob].Max);
    });
    LevelControls& levels = core.levels;
    // The AGC box and option are set from the state first, so the click handler then applies what
    // they show.
    resumeNext([&] { levels.chkAGC.setValue(box(st.AGCOn)); });
    resumeNext([&] { levels.optAGC.setValue(runtime::checkedNarrow<int16_t>(st.AGCMode), true); });
    resumeNext([&] { levels.chkAGC_Click(); });

    FilterControls& filters = core.filterControls;
    // The IF filter starts in Track mode, switched off, both in the state and on its controls.
    st.IFFilterMode = IFFilterMode::Track;
    resumeNext([&] { filters.optIFFilter.setValue(IFFilterMode::Track, true); });
    st.IFFilterActive = false;
    resumeNext([&] { filters.chkIFFilter.setValue(0); });
    steps.next();
    tables.IfFilterTable = defaults.IfFilterTable;

    steps.next();
    // The built centre starts equal to the centre, at 1000 with a width of 200.
    st.NotchWidth = 200;
    st.NotchCentre = 1000;
    st.NotchBuiltCentre = 1000;
}

void ShowChannelSwap(FrontPanelCore& core) {
    resumeNext([&] { core.switches.chkFlipIQ.setValue(box(core.state.FlipIQ)); });
}

void ShowMuteLoSideAndNoiseReduction(FrontPanelCore& core, bool hiSideLo) {
    const ReceiverState& st = core.state;
    LevelControls& levels = core.levels;
    ReceiverSwitches& switches = core.switches;
    resumeNext([&] { levels.chkMute.setValue(box(st.MuteAf)); });
    resumeNext([&] { levels.chkMute_Click(); });
    // The box is cleared first; only a low-side LO ticks it and runs its click handler, so a high
    // side leaves it cleared without the handler.
    resumeNext([&] { switches.chkTuneLo.setValue(0); });
    if (!hiSideLo) {
        resumeNext([&] { switches.chkTuneLo.setValue(1); });
        resumeNext([&] { switches.chkTuneLo_Click(); });
    }
    resumeNext([&] { levels.chkNB.setValue(box(st.NBOn)); });
    resumeNext([&] { levels.chkNB_Click(); });
}

void ShowNotchAndIfFilter(FrontPanelCore& core) {
    const ReceiverState& st = core.state;
    LevelControls& levels = core.levels;
    FilterControls& filters = core.filterControls;
    resumeNext([&] { levels.chkNotchOn.setValue(box(st.NotchActive)); });
    resumeNext([&] { levels.chkNotchType.setValue(box(st.NotchType != NotchType::AF)); });
    // The notch mode is put into effect through its click handler before the option is set to show
    // it.
    resumeNext([&] { levels.optNotch_Click(runtime::checkedNarrow<int16_t>(st.NotchMode)); });
    resumeNext([&] { levels.chkNotchType.setValue(runtime::checkedNarrow<int16_t>(st.NotchType)); });
    resumeNext([&] { levels.optNotch.setValue(runtime::checkedNarrow<int16_t>(st.NotchMode), true); });
    resumeNext([&] { filters.optIFFilter.setValue(runtime::checkedNarrow<int16_t>(st.IFFilterMode), true); });
    resumeNext([&] { filters.chkIFFilter.setValue(box(st.IFFilterActive)); });

    FilterTables& tables = core.tables;
    resumeNext([&] {
        // The row for the current IF mode and demodulation mode gives the knobs' high and low
        // edges; they must be set before SetIFHi and SetIFLo, which take them from the knobs.
        const IfFilterRow& r = ifFilterRow(tables, st.IFFilterMode, st.DemodMode, "IfFilterTable");
        core.ctlArray[kIFHiKnob].Value = static_cast<float>(r.Hi);
        core.ctlArray[kIFLoKnob].Value = static_cast<float>(r.Lo);
    });
    resumeNext([&] { core.routines.SetIFHi(); });
    resumeNext([&] { core.routines.SetIFLo(); });
}

void CaptionFilterButtons(FrontPanelCore& core) {
    ui::PanelOptionGroup& presets = core.filterControls.optFilter;
    resumeNext([&] { presets[2].setCaption(NumberFormat::Format(2, "0.0 kHz")); });
    resumeNext([&] { presets[3].setCaption(NumberFormat::Format(3, "0.0 kHz")); });
}

void ShowRecordingFormat(FrontPanelCore& core, int32_t bitsPerSample, int32_t decimator) {
    ReceiverSwitches& switches = core.switches;
    // 8 bits per sample selects option 1; any other width selects option 0.
    resumeNext([&] { switches.optRecordSamplePerBit.setValue(bitsPerSample == 8 ? 1 : 0, true); });
    resumeNext([&] {
        // A decimator from 1 to 16 selects its base-2 logarithm (1 gives 0, 4 gives 2, 16 gives
        // 4); one outside that range selects 0.
        const int16_t index =
            decimator < 1 || decimator > 16 ? 0 : runtime::CInt(std::log2(static_cast<double>(decimator)));
        switches.optRecordSampleRate.setValue(index, true);
    });
}

void ResetUpperSideBox(FrontPanelCore& core) {
    resumeNext([&] { core.switches.chkIQSelectUpper.setForeColor(0x0000FF); });
    resumeNext([&] { core.switches.chkIQSelectUpper.setValue(0); });
}

void CheckUpperSide(FrontPanelCore& core) {
    // Under VFO control the box is left as it stands.
    if (core.state.VFOControl) return;
    // The box shows the side the receiver took for its tuning, and the receiver keeps the tuning it was
    // left at: moving it by twice the IF below the base would change the saved tuning and the station
    // heard at every start. A side not taken yet is taken and sent now.
    resumeNext([&] {
        followLoSide(core.state, core.vfo);
        // Only an upper side ticks the box; a lower side leaves it as it was.
        if (core.state.LoSide.Upper) core.switches.chkIQSelectUpper.setValue(1);
    });
}

} // namespace frontpanel::startup
