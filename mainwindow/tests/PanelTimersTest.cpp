// The tuning-repeat, oscillator-refresh and clock ticks over a fake front panel and VFO.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/PanelTimers.h"
#include "platform/runtime/RuntimeError.h"

namespace {

// Logs every panel and VFO call as a short text line, in order, so a test can compare a whole tick
// with one expected list. It returns the fields a test sets for tuning, input, random draws and
// time.
class FakePanel final : public mainwindow::PanelTimerPorts {
public:
    std::vector<std::string> log;
    int32_t tuned = 70'500'000;
    bool autoUpdate = true, busy = false, failReadout = false;
    int16_t rfInput = 1;
    double random = 0;
    int32_t interval = 1000;
    std::string clock;
    int clockSets = 0;
    // Three days plus 23:45:15 after the epoch, so the UTC clock reads 23:45:15.
    std::chrono::system_clock::time_point now{std::chrono::seconds(86400 * 3 + 3600 * 23 + 60 * 45 + 15)};
    bool rit = false;

    void IncFreq(double s) override { log.push_back("Inc " + std::to_string(static_cast<int>(s))); }
    void DecFreq(double s) override { log.push_back("Dec " + std::to_string(static_cast<int>(s))); }
    int32_t TunedFrequency() override { return tuned; }
    bool AutoUpdate() override { return autoUpdate; }
    bool OscillatorBusy() override { return busy; }
    void RefreshOscillator() override { log.push_back("Refresh"); }
    void StepDial(int32_t d) override { log.push_back("Dial " + std::to_string(d)); }
    // With failReadout set, the readout raises runtime error 5 instead of logging, so a test can
    // check that the tick carries on past it.
    void Display7Seg(const std::string& digits) override {
        if (failReadout) runtime::raise(5, "Display7Seg");
        log.push_back("Readout " + digits);
    }
    void SetScopeXCentre() override { log.push_back("XCentre"); }
    void KeepIqViewOnLo() override { log.push_back("OnLo"); }
    void ShowIfEdges() override { log.push_back("IfEdges"); }
    void CopyTuningRate() override { log.push_back("Rate"); }
    int16_t SelectedRFInput() override { return rfInput; }
    // Logs only a real change of input, so a tick that keeps the same input leaves no line.
    void SelectRFInput(int16_t i) override {
        if (i != rfInput) log.push_back("RF " + std::to_string(i));
        rfInput = i;
    }
    void SetClock(const std::string& t) override {
        clock = t;
        ++clockSets;
    }
    void EnableRit(bool e) override { rit = e; }
    void SetVfoUpdateInterval(int32_t ms) override { interval = ms; }
    double Random() override { return random; }
    std::chrono::system_clock::time_point UtcNow() override { return now; }
};

// A step is served only for a request still set when the tick runs. The down request that is set
// and cleared between ticks gives a tick with no step, and each served request is cleared.
TEST(TuningRepeat, ServesOneStepPerRequestAndNeverARequestClearedBetweenTicks) {
    ReceiverState st;
    FakePanel p;
    p.rfInput = 2; // "SW" above 1.8 MHz: nothing to switch
    mainwindow::PanelTimers t(st, p);
    st.RepeatStep = 250;
    st.TuneUpRequest = true;
    t.tmrTune_Timer("RXModel.Softrock");
    st.TuneDownRequest = true;
    st.TuneDownRequest = false; // key down and up between ticks
    t.tmrTune_Timer("RXModel.Softrock");
    st.TuneDownRequest = true;
    t.tmrTune_Timer("RXModel.Softrock");
    // Every tick logs these five lines after any step; 70,500,000 shows as the nine digits
    // 070500000.
    const std::vector<std::string> tick = {"Readout 070500000", "OnLo", "IfEdges", "XCentre", "Rate"};
    std::vector<std::string> want = {"Inc 250", "Dial 1"};
    want.insert(want.end(), tick.begin(), tick.end());
    want.insert(want.end(), tick.begin(), tick.end());
    want.insert(want.end(), {"Dec 250", "Dial -1"});
    want.insert(want.end(), tick.begin(), tick.end());
    EXPECT_EQ(p.log, want);
    EXPECT_FALSE(st.TuneUpRequest || st.TuneDownRequest);

    // A failing statement is skipped and the tick goes on.
    p.log.clear();
    // Only the readout line is missing; the calls after it still run.
    p.failReadout = true;
    t.tmrTune_Timer("RXModel.Softrock");
    EXPECT_EQ(p.log, (std::vector<std::string>{"OnLo", "IfEdges", "XCentre", "Rate"}));
}

TEST(TuningRepeat, ShowsTheRitOffsetOnlyForTheElektorInFixedLoMode) {
    struct Case {
        const char* section;
        bool vfoControl;
        int32_t readout;
    };
    // The section is matched regardless of case and with trailing text. Only a matching section
    // with VFOControl set adds BfoOffset 1234 as 12,340 tenths, giving 70,500,000 + 12,340 =
    // 70,512,340.
    const Case cases[] = {{"RXModel.Elektor 2007-05 IQ SDR", true, 70'512'340},
                          {"RXModel.elektor 2007-05 iq sdr (b)", true, 70'512'340},
                          {"RXModel.Elektor 2007-05 IQ SDR", false, 70'500'000},
                          {"RXModel.Softrock", true, 70'500'000}};
    for (const Case& c : cases) {
        ReceiverState st;
        st.VFOControl = c.vfoControl;
        st.BfoOffset = 1234;
        FakePanel p;
        mainwindow::PanelTimers t(st, p);
        t.tmrTune_Timer(c.section);
        EXPECT_EQ(t.ReadoutFrequency, c.readout) << c.section << c.vfoControl;
    }
}

TEST(TuningRepeat, SwitchesBetweenMwAndSwAt1_8MHzOnlyWhileOneOfThemOrNoneIsChosen) {
    struct Case {
        int16_t selected;
        int32_t tuned;
        int16_t after;
    };
    // With input 1, 2 or −1 chosen, a tuned value below 18,000,000 tenths (1.8 MHz) selects 1 and
    // one at or above it selects 2. Inputs 0, 3 and 7 are left as they are.
    const Case cases[] = {{1, 17'999'999, 1},  {1, 18'000'000, 2}, {2, 17'999'999, 1}, {2, 18'000'000, 2},
                          {-1, 18'000'000, 2}, {0, 18'000'000, 0}, {3, 1'000, 3},      {7, 18'000'000, 7}};
    for (const Case& c : cases) {
        ReceiverState st;
        FakePanel p;
        p.rfInput = c.selected;
        p.tuned = c.tuned;
        mainwindow::PanelTimers t(st, p);
        t.tmrTune_Timer("RXModel.Softrock");
        EXPECT_EQ(p.rfInput, c.after) << c.selected << " " << c.tuned;
    }
}

TEST(OscillatorRefresh, RefreshesWhenFreeAndDrawsTheNextIntervalIn1500To3000) {
    struct Case {
        bool autoUpdate, busy;
        double r;
        bool refreshed;
        int32_t interval;
    };
    // The next interval is 1500 + 1500·r, rounded with halves to the even integer: 0.125 gives
    // 1687.5 → 1688 and 0.375 gives 2062.5 → 2062. A busy oscillator is not refreshed but still
    // gets a new interval. With auto-update off, nothing is refreshed and the interval keeps the
    // fake's initial 1000.
    const Case cases[] = {{false, false, 0.5, false, 1000},    {true, false, 0.0, true, 1500},
                          {true, true, 0.999999, false, 3000}, {true, false, 0.5, true, 2250},
                          {true, false, 0.125, true, 1688},    {true, false, 0.375, true, 2062}};
    for (const Case& c : cases) {
        ReceiverState st;
        FakePanel p;
        p.autoUpdate = c.autoUpdate;
        p.busy = c.busy;
        p.random = c.r;
        mainwindow::PanelTimers t(st, p);
        t.tmrVFOUpdate_Timer();
        EXPECT_EQ(!p.log.empty(), c.refreshed) << c.r;
        EXPECT_EQ(p.interval, c.interval) << c.r;
    }
}

// The RIT is enabled exactly when VFOControl is set.
TEST(Clock, ShowsTheUtcTimeAndEnablesTheRitForFixedLoModels) {
    for (const bool vfoControl : {true, false}) {
        ReceiverState st;
        st.VFOControl = vfoControl;
        FakePanel p;
        mainwindow::PanelTimers t(st, p);
        t.tmrClock_Timer();
        EXPECT_EQ(p.clock, "23:45:15");
        EXPECT_EQ(p.rit, vfoControl);
    }
}

// The clock ticks twice a second; its label is set only when the second it shows changes, also when the
// system clock is put back.
TEST(Clock, SetsItsLabelOnlyWhenTheSecondChanges) {
    using namespace std::chrono_literals;
    ReceiverState st;
    FakePanel p;
    mainwindow::PanelTimers t(st, p);
    const auto start = p.now;
    const struct {
        std::chrono::milliseconds at;
        const char* shown;
        int sets;
    } ticks[] = {{0ms, "23:45:15", 1},    {500ms, "23:45:15", 1},  {999ms, "23:45:15", 1},
                 {1000ms, "23:45:16", 2}, {1500ms, "23:45:16", 2}, {-3000ms, "23:45:12", 3},
                 {-2600ms, "23:45:12", 3}};
    // At −2600 ms the time is 23:45:12.4, the same second as the −3000 ms tick, so the label is
    // not set again.
    for (const auto& k : ticks) {
        p.now = start + k.at;
        t.tmrClock_Timer();
        EXPECT_EQ(p.clock, k.shown) << k.at.count();
        EXPECT_EQ(p.clockSets, k.sets) << k.at.count();
    }
}

} // namespace
