// The start-up steps of the display panel and the S-meter.
#include "display/DisplayStartUp.h"

#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace display::startup {

namespace {

using runtime::resumeNext;

// Gives the 0 or 1 value that the panel's check boxes take for a flag.
int16_t box(bool ticked) {
    return ticked ? 1 : 0;
}

// Picks the box for the analyser's mode. Modes 1 and 2 get their own boxes, and any other value
// falls to box 0: mode 5 or -1 gives chkScopeMode[0].
ui::PanelCheckBox& modeBox(ScopePanelCore& panel, int32_t mode) {
    return panel.chkScopeMode[mode == 1 ? 1 : mode == 2 ? 2 : 0];
}

} // namespace

void ShowAnalyserActive(ScopePanelCore& panel) {
    resumeNext([&] { panel.chkSpectrumAnalyser.setValue(box(panel.analyser().Active)); });
}

void InitialiseSpectrumAnalyser(ScopePanelCore& panel, const Trace& trace) {
    if (trace) trace(":Initialising SpectrumAnalyser");
    const ScopePanelContext& c = panel.context();
    clsSpectrumAnalyser& a = panel.analyser();
    // The sampling rate and order are set here, before init() runs further down.
    a.FSampling = 48000;
    a.Order = 11;
    resumeNext([&] { a.picDisplay0(c.view.displayPicture(0)); });
    resumeNext([&] { a.picDisplay1(c.view.displayPicture(1)); });
    a.StartBin = 0;
    a.StopBin = 1024;
    a.FStart = 0;
    // The doubling is done in 64 bits, so it cannot overflow before the narrowing. A BaseIF of
    // 12000 gives an FEnd of 24000.
    resumeNext([&] { a.FEnd = runtime::checkedNarrow<int32_t>(int64_t{c.state.BaseIF} * 2); });
    resumeNext([&] {
        // This reads the FEnd set just above and centres the span on the tuned frequency in tens
        // of hertz. With 7,100,000 tuned, FStart 0 and FEnd 24000, it gives 710000 - 12000 =
        // 698000.
        a.FOffset =
            runtime::CLng(c.vfo.TunedFrequency() / 10.0 - (static_cast<double>(a.FEnd) - a.FStart) / 2.0);
    });
    // Unticked first, so the box's handler runs for the mode whatever the box showed.
    ui::PanelCheckBox& stored = modeBox(panel, a.mode());
    resumeNext([&] { stored.setValue(0); });
    resumeNext([&] { stored.setValue(1); });
    // init() runs after the mode box's handler has applied the stored mode.
    resumeNext([&] { a.init(); });
    resumeNext([&] { panel.chkScopeShowFilters.setValue(box(a.ShowFilter())); });
    // The notch marker follows the stored state directly, without going through a box.
    a.setShowNotch(c.state.NotchActive);
}

void ShowRestoredScopeState(ScopePanelCore& panel) {
    const ReceiverState& state = panel.context().state;
    resumeNext([&] { panel.optSpectrumSource.setValue(static_cast<int16_t>(state.ScopeSource), true); });
    resumeNext([&] { panel.chkSpectrumAnalyser.setValue(box(panel.analyser().Active)); });
    resumeNext([&] { panel.chkPerfStatsOn.setValue(box(state.PerfStatsOn)); });
}

void DrawSMeterScale(SMeter& meter) {
    resumeNext([&] { meter.DrawSMeterScale(); });
}

} // namespace display::startup
