// The front panel's hot paths: a turn of the wheel over the readout, from the event given to the
// application to the oscillator's new frequency (through the wheel filter, the knob table, the wheel
// tuning with its one message pump, the VFO and an AD9851 on the null line); and a changed readout
// repainted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "frontpanel/FrontPanelCore.h"
#include "frontpanel/TuningControls.h"
#include "platform/profile/SettingsStore.h"
#include "platform/runtime/Hooks.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Form.h"
#include "platform/ui/WheelFilter.h"
#include "radio/clsAD9851.h"
#include "radio/clsDDSNullIF.h"
#include "radio/clsVFO.h"

namespace {

struct Dial final : frontpanel::DialPosition {
    int32_t value = 0;
    int32_t Value() const override { return value; }
    void setValue(int32_t v) override { value = v; }
};

// Every highlight and focus call is accepted and ignored, so none of them adds to the timed path.
struct Shell final : frontpanel::ShellHighlight {
    void HighlightValueLabel(int16_t&) override {}
    void UnhighlightValueLabel() override {}
    void UnhighlightValueLabel(int16_t) override {}
    void DarkenControls() override {}
    void FocusFrame(frontpanel::KnobFrame) override {}
    void UnFocusFrames() override {}
    void focusSink() override {}
};

// Every readout call does nothing and every rectangle comes back empty, so the wheel bench times
// no drawing.
struct View final : frontpanel::ReadoutView {
    void setDigitCaption(int16_t, const std::string&) override {}
    void setDigitColour(int16_t, int32_t) override {}
    void setMarker(const frontpanel::TwipsRect&, int32_t) override {}
    void setTuningRateCaption(const std::string&) override {}
    void setTuningRateLook(int32_t, const std::string&) override {}
    void setLockPictureVisible(bool) override {}
    void setLoCaption(const std::string&) override {}
    void showStepSelector(int32_t, int32_t) override {}
    void hideStepSelector() override {}
    void focusReadout() override {}
    void setTuneRepeatInterval(int32_t) override {}
    void setRitEnabled(bool) override {}
    frontpanel::TwipsRect digitRect(int16_t) const override { return {}; }
    frontpanel::TwipsRect readoutRect() const override { return {}; }
    frontpanel::TwipsRect dialRect() const override { return {}; }
    frontpanel::TwipsRect tuningRateRect() const override { return {}; }
    frontpanel::TwipsRect stepSelectorRect() const override { return {}; }
};

// No dialog is asked for on this path.
struct NoDialogs final : ui::CancellingDialogService {
    // Returns 0 at once, without showing anything.
    int32_t MsgBox(const std::string&, int32_t, const std::string&) override { return 0; }
};

} // namespace

// One wheel event a turn: each notch steps the knob once.
static void BM_WheelTurnOverTheReadoutToTheOscillator(benchmark::State& st) {
    profile::MemorySettingsStore store;
    clsDDSNullIF line(store);
    line.Initialise();
    clsAD9851 osc(store);
    osc.setClkIn(180'000'000);
    osc.setIFHandler(&line);
    // The clock input and the null line are both set before Initialise is called.
    osc.Initialise();
    clsVFO vfo(store);
    vfo.setOscType(&osc);
    vfo.setRxMaxFreq(30'000'000);
    vfo.setTunedFrequency(70'000'000);
    vfo.setTuneStep(1000);

    ReceiverState state;
    nerixdll::NerixDll nerix;
    nspdll::NspDll nsp;
    Nerix::Wrappers wrappers(state, nerix, nsp);
    frontpanel::FilterTables tables = frontpanel::DefaultFilterTables();
    // The core reaches the VFO only through this lambda, which always returns the one local VFO.
    frontpanel::CurrentVfo current([&] { return &vfo; });
    Dial dial;
    Shell shell;
    View view;
    NoDialogs dialogs;
    const frontpanel::TuningStepTable steps{};
    // The stubs and tables are declared before the core, so they are destroyed after it and
    // outlive every reference it holds.
    frontpanel::FrontPanelCore core({state, wrappers, tables, current, dial, shell, view, dialogs, steps});
    // The readout knob gets its Apply routine and is made the active knob, so the wheel's notches
    // land on the frequency readout.
    core.ctlArray[kFrequencyReadoutKnob].Apply = core.routines.applyOf(kFrequencyReadoutKnob);
    state.ActiveKnob = kFrequencyReadoutKnob;

    // The pump hook runs Qt's event queue for the wheel tuning, and it is removed again when this
    // function returns.
    runtime::ScopedHooks pump({[] { QCoreApplication::processEvents(); }, {}, {}});
    QWidget window;
    window.resize(200, 100);
    window.show();
    ui::WheelFilter filter;
    // Each message the filter catches is handed to the core's wheel handler, and the handler's
    // result goes back to the filter.
    filter.Hook([&](const ui::HookMessage& m) { return core.wheel.deliver(m); });

    // The turn direction is flipped after every event, so the frequency moves between two
    // neighbouring values and each iteration does the same work.
    int sign = 1;
    quint64 stamp = 0;
    const auto turn = [&] {
        // An angle delta of (0, 120) is one notch up and (0, -120) is one notch down; the position
        // is the window's centre.
        QWheelEvent e(QPointF(50, 50), window.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120 * sign),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Every event gets a new, rising timestamp: 1, 2, 3 and so on.
        e.setTimestamp(++stamp);
        QApplication::sendEvent(&window, &e);
    };
    // One turn up reaches the oscillator; then the turns go up and down alternately.
    const int32_t before = vfo.OscOut();
    turn();
    // If the first turn left the oscillator's output unchanged, the benchmark is marked failed and
    // its timing loop is never entered.
    if (vfo.OscOut() == before) st.SkipWithError("the wheel never reached the oscillator");
    // The first timed turn therefore goes back down.
    sign = -sign;
    for (auto _ : st) {
        turn();
        sign = -sign;
    }
}
BENCHMARK(BM_WheelTurnOverTheReadoutToTheOscillator);

// The tuning-repeat timer's readout with a new frequency: nine digits and the "LO" value, painted.
static void BM_ChangedReadoutRepainted(benchmark::State& st) {
    profile::MemorySettingsStore store;
    clsVFO vfo(store);
    vfo.setRxMaxFreq(30'000'000);
    ReceiverState state;
    nerixdll::NerixDll nerix;
    nspdll::NspDll nsp;
    Nerix::Wrappers wrappers(state, nerix, nsp);
    frontpanel::FilterTables tables = frontpanel::DefaultFilterTables();
    frontpanel::CurrentVfo current([&] { return &vfo; });
    Shell shell;
    NoDialogs dialogs;
    const frontpanel::TuningStepTable steps{};
    ui::Form form;
    form.setClientSize(8400, 2700);
    std::string lo;
    // The LO caption callback stores each caption it is given in lo.
    frontpanel::TuningControls controls(&form, 240, 120, {[&](const std::string& c) { lo = c; }, {}});
    frontpanel::FrontPanelCore core(
        {state, wrappers, tables, current, controls, shell, controls, dialogs, steps});
    // The controls are connected only after the core exists, because the connection needs the
    // core.
    controls.connect(core, steps);
    form.Show();
    // Pending show events are run once here, so they are not counted in the first timed repaint.
    QCoreApplication::processEvents();
    QWidget* readout = controls.picFreqDisp.widget();
    int32_t f = 140'741'234;
    for (auto _ : st) {
        // The frequency alternates between 140,741,234 and 140,741,334, so only the hundreds digit
        // changes (2 to 3 and back).
        f = f == 140'741'234 ? 140'741'334 : 140'741'234;
        vfo.setTunedFrequency(f);
        core.tuning.Display7Seg(vfo.FormattedTunedFreq());
        // repaint paints at once rather than queueing a paint, so the painting falls inside the
        // timed iteration.
        readout->repaint();
    }
    // Keeps the caption written by the LO callback from being optimised away.
    benchmark::DoNotOptimize(lo);
}
BENCHMARK(BM_ChangedReadoutRepainted);
