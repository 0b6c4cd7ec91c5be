// Receiving as a user does: a preset of the band used last tunes a station in, the wheel on the readout
// moves it, the mute switch and the power buttons silence it and bring it back, and it stays heard
// without the AGC; an FM station is heard clear of the noise; the delay to the loudspeaker comes back
// after the program was stopped, and the stop is heard as one hole; Off leaves the sound server idle; and the
// playback stream lives as long as the receiver is on.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/EndToEnd.h"
#include "e2e/Gestures.h"
#include "e2e/harness/BurstDelay.h"
#include "e2e/harness/SoundGaps.h"
#include "e2e/harness/SoundStreams.h"
#include "e2e/harness/TestBand.h"
#include "frame/ReceiverModes.h"
#include "mainwindow/MainWindowDesign.h"

namespace e2e {
namespace {

namespace design = mainwindow::design;

constexpr bool kElektorPanel = false; // model 13 has none
constexpr int64_t kSubBandHz = 7'040'000;
constexpr int64_t kPresetHz = 7'050'000;
constexpr int64_t kAudioHz = 1000;
constexpr int64_t kStepHz = 100;
// The station the preset plays as 1000 Hz.
constexpr int64_t kStationHz = stationHz(kPresetHz, Sideband::Usb, kAudioHz);
static_assert(kSoftRockLoHz - kStationHz < 20'000 && kStationHz - kSoftRockLoHz < 20'000,
              "inside the complex band, clear of its edges");
// After one step up, in the upper sideband, the same station sounds lower.
constexpr int64_t kSteppedAudioHz = audioHz(kPresetHz + kStepHz, Sideband::Usb, kStationHz);
static_assert(kSteppedAudioHz == kAudioHz - kStepHz);

// An FM station where the I/Q chain's IF lies: 12 kHz below the oscillator, received with the LO on the
// high side as a dial below the oscillator sets it.
constexpr int64_t kFmStationHz = kSoftRockLoHz - 12'000;
constexpr double kFmDeviationHz = 3000;

constexpr auto kMeasure = 500ms;

class Receive : public EndToEnd {
protected:
    // The last stretch of "out" heard, once one satisfies the check or the bound has passed.
    Sound heardUntil(const std::function<bool(const ToneReading&)>& check) {
        const auto heard = [&](const Sound& s) { return check(measureTone(s.left)); };
        return listenUntil(servers_->folder(), "out", heard, kMeasure, kSettle);
    }
    // "out" comes to play the tone cleanly at the AGC's level. (A block lost on a busy machine may spoil
    // one stretch, never all.)
    void expectTone(double hz, const std::string& when) {
        const ToneReading r = measureTone(heardUntil([&](const ToneReading& t) {
                                              return isTone(t, hz) && t.levelDb >= kToneLevelLowDb &&
                                                     t.levelDb <= kToneLevelHighDb;
                                          }).left);
        EXPECT_NEAR(r.hz, hz, kToneToleranceHz) << when;
        EXPECT_GE(r.levelDb, kToneLevelLowDb) << when;
        EXPECT_LE(r.levelDb, kToneLevelHighDb) << when;
        EXPECT_LE(r.neighbourDb, r.levelDb - kNeighbourMarginDb) << when;
    }
    void expectSilence(const std::string& when) {
        const auto silent = [](const ToneReading& t) { return t.rmsDb < kSilenceDb; };
        EXPECT_LT(measureTone(heardUntil(silent).left).rmsDb, kSilenceDb) << when;
    }
    void click(const ui::DesignPath& control) { clickControl(screen(), *main_, control); }
    bool clickThePreset() {
        return clickPreset(screen(), *main_, sandbox_, design::presetButton(0, kElektorPanel));
    }
    // The program started with the test's band in use, its first preset at presetHz in the upper sideband,
    // once its start-up has ended; null (and the test failed) when it never does.
    std::unique_ptr<Program> startOnTestBand(int64_t presetHz) {
        return EndToEnd::startOnTestBand(kSubBandHz, presetHz);
    }
};

TEST_F(Receive, APresetTunesAStationInAndTheWheelMuteAndPowerActOnWhatIsHeard) {
    auto program = startOnTestBand(kPresetHz);
    ASSERT_TRUE(program);
    ASSERT_EQ(traceCount(sandbox_, "frmSupervisor.Initialise:Processing " + kTestBandFile), 1u)
        << "the test's band plan was not read";

    ToneSource station(servers_->folder(), toneOffsetHz(kStationHz));
    ASSERT_TRUE(clickThePreset());
    expectTone(kAudioHz, "after the preset");
    photograph(*main_, "receive_preset");

    // A click on the digit makes its place the tuning step (the band's own step is locked until then);
    // one notch of the wheel away from the user tunes up by one step.
    const auto digit = design::readoutDigit(frontpanel::design::kDigit100Hz);
    click(digit);
    EXPECT_TRUE(wheelUntilHandled(screen(), *main_, sandbox_, digit, 1));
    expectTone(kSteppedAudioHz, "after one 100 Hz step up");
    photograph(*main_, "receive_stepped");

    click(design::muteSwitch());
    expectSilence("muted");
    click(design::muteSwitch());
    expectTone(kSteppedAudioHz, "unmuted");

    EXPECT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOff));
    expectSilence("powered off");
    EXPECT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOn));
    expectTone(kSteppedAudioHz, "powered on again");

    // Without the AGC no gain is applied: a station in the pass band comes out at the chain's own level,
    // which the output limiter holds at half of full scale.
    click(design::agcSwitch());
    expectTone(kSteppedAudioHz, "with the AGC off");

    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

TEST_F(Receive, AnFmStationsToneComesOutThirtyDbOverTheNoise) {
    auto program = startOnTestBand(kFmStationHz);
    ASSERT_TRUE(program);

    ToneSource station(servers_->folder(), FmStation{toneOffsetHz(kFmStationHz), kFmDeviationHz, kAudioHz});
    ASSERT_TRUE(clickThePreset());
    ASSERT_TRUE(clickMode(screen(), *main_, sandbox_, DemodMode::FM));
    const auto clear = [](const Sound& s) { return toneOverRestDb(s.left, kAudioHz) >= 30.0; };
    const Sound heard = listenUntil(servers_->folder(), "out", clear, kMeasure, kSettle);
    const ToneReading r = measureTone(heard.left);
    EXPECT_NEAR(r.hz, kAudioHz, kToneToleranceHz);
    EXPECT_GE(r.levelDb, kToneLevelLowDb);
    EXPECT_GE(toneOverRestDb(heard.left, kAudioHz), 30.0);
    photograph(*main_, "receive_fm");

    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// One block of the receiver's sound: 2048 frames at 48 kHz.
constexpr double kBlockSeconds = 2048.0 / kSampleRate;

// The program stops (as SIGSTOP stops it, or as a machine that stalls it for a while) while its sound server
// plays on. Within 3 s of going on, the sound is heard with the delay it had before: nothing the program
// missed meanwhile makes what follows sound later.
TEST_F(Receive, AfterTheProgramWasStoppedItsDelayIsBackWithinThreeSeconds) {
    constexpr auto kBurst = 300ms, kQuiet = 1200ms;
    constexpr auto kBackWithin = 3s;
    auto program = startOnTestBand(kPresetHz);
    ASSERT_TRUE(program);
    ASSERT_TRUE(clickThePreset());
    BurstDelay bursts(toneOffsetHz(kStationHz), kBurst, kQuiet);
    bursts.next(); // the receiver settles on the first
    std::vector<double> delays;
    for (int i = 0; i < 3; ++i)
        if (const auto delay = bursts.next()) delays.push_back(*delay);
    ASSERT_FALSE(delays.empty()) << "no burst was heard";
    std::sort(delays.begin(), delays.end());
    const double design = delays[delays.size() / 2];

    for (const auto stopped : {250ms, 1000ms}) {
        SCOPED_TRACE(std::to_string(stopped.count()) + " ms stopped");
        {
            const ProcessStop programStop(program->pid());
            std::this_thread::sleep_for(stopped);
        }
        // A burst starts after its quiet: the first asked for now sounds from kBackWithin on.
        std::this_thread::sleep_for(kBackWithin - kQuiet);
        std::optional<double> after;
        for (int i = 0; i < 2 && !after; ++i)
            after = bursts.next();
        ASSERT_TRUE(after) << "no burst was heard after the program went on";
        EXPECT_LE(*after, design + kBlockSeconds) << "the delay was " << design << " s before the stop";
    }
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// A stop of the program is heard as one hole: the server plays out what it holds, then nothing until the
// program goes on. While the program makes up the blocks it missed, the station comes back whole: silence
// the server was given behind the first of them, or put in later to bring back the depth the stop cost, would
// be heard as a second hole after the stop's own. What the device lets go after the first block (the windows
// after a stall measure it, about two seconds on) may still cost a block once: the cushion for the next
// stall.
TEST_F(Receive, AStopOfTheProgramIsHeardAsOneHole) {
    constexpr double kBefore = 1.5, kAfter = 4;
    constexpr double kServerHeld = 0.4;   // the sound server's part of the delay, and a margin
    constexpr double kFirstWindow = 0.85; // the blocks of the first window after a stall
    const auto secondsOf = [](auto d) { return std::chrono::duration<double>(d).count(); };
    auto program = startOnTestBand(kPresetHz);
    ASSERT_TRUE(program);
    // A feed with a long latency stays whole beside a load, as a sound card's input does: a hole of its own
    // would be heard through the receiver.
    const ToneSource station(servers_->folder(), toneOffsetHz(kStationHz), 0.25, 60s, 1000ms);
    const SinkListener speaker("out");
    ASSERT_TRUE(clickThePreset());
    expectTone(kAudioHz, "before the stops");
    for (const auto stopped : {1000ms, 2000ms, 3000ms}) {
        SCOPED_TRACE(std::to_string(stopped.count()) + " ms stopped");
        const double seconds = kBefore + secondsOf(stopped) + kAfter;
        std::promise<void> recording;
        Sound out;
        std::thread listen([&] {
            out =
                recordSink(servers_->folder(), "out", std::chrono::milliseconds(std::lround(seconds * 1000)),
                           [&] { recording.set_value(); });
        });
        const bool listening = recording.get_future().wait_for(kBound) == std::future_status::ready;
        if (listening) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kBefore));
            const ProcessStop programStop(program->pid());
            std::this_thread::sleep_for(stopped);
        }
        listen.join();
        ASSERT_TRUE(listening) << "the listener to \"out\" did not start";
        const GapFigures f = findGaps(out.left, kSampleRate);
        std::string holes;
        for (const Gap& g : f.gaps)
            holes.append(1, ' ')
                .append(std::to_string(g.startSeconds))
                .append(1, '/')
                .append(std::to_string(g.seconds));
        std::printf("stopped %lld ms: holes (start/length s)%s\n", static_cast<long long>(stopped.count()),
                    holes.c_str());
        // The stop's own hole is the longest: all of the stop but what the server held when it came.
        const auto stop = std::max_element(f.gaps.begin(), f.gaps.end(),
                                           [](const Gap& a, const Gap& b) { return a.seconds < b.seconds; });
        ASSERT_TRUE(stop != f.gaps.end() && stop->seconds >= secondsOf(stopped) - kServerHeld)
            << "the stop was not heard; holes (start/length s):" << holes;
        const double end = stop->startSeconds + stop->seconds;
        const auto after = static_cast<int>(f.gaps.end() - (stop + 1));
        const bool cushion = after == 1 && (stop + 1)->seconds <= kBlockSeconds + 0.01 &&
                             (stop + 1)->startSeconds > end + kFirstWindow;
        EXPECT_TRUE(after == 0 || cushion) << "a hole after the stop's; holes (start/length s):" << holes;
    }
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// Off, the program leaves the sound server nothing to serve: while I/Q keeps arriving at the capture source,
// as from a receiver's sound card, the server wakes no more often after Off than with the receiver never on.
TEST_F(Receive, AfterOffTheSoundServerWakesNoMoreThanWithTheReceiverNeverOn) {
    constexpr auto kWindow = 5s;
    sandbox_.writeSettings(softRockSettings(false));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    // A long player latency: the feed itself costs the server little beside what the program's streams do.
    const ToneSource feed(servers_->folder(), toneOffsetHz(kStationHz), 0.25, 60s, 500ms);
    const pid_t server = servers_->sound().pid();
    const auto wakeUpsPerSecond = [&] {
        std::this_thread::sleep_for(1s);
        const long long before = contextSwitches(server);
        const auto from = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        const long long after = contextSwitches(server);
        return static_cast<double>(after - before) /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    const double neverOn = wakeUpsPerSecond();
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOn));
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOff));
    const double afterOff = wakeUpsPerSecond();
    EXPECT_LE(afterOff, 2 * neverOn) << "the sound server woke " << afterOff << " times a second after Off, "
                                     << neverOn << " with the receiver never on";
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// Receiving for minutes on a machine that does other work, the station heard all along: the program's
// playback stream on the sound server is made once, when the receiver goes on, and lives until Off. A block
// that comes late is not a reason to end the stream and make it anew.
TEST_F(Receive, ForTwoMinutesBesideOtherWorkThePlaybackStreamIsMadeOnce) {
    constexpr auto kReceiving = 120s;
    // Sixteen compiles at the lowest priority beside the receiver, as busy processes: they take whatever
    // the program leaves of every core.
    constexpr int kBusyProcesses = 16, kBusyNiceness = 19;
    const PlaybackStreamWatch playback;
    auto program = startOnTestBand(kPresetHz);
    ASSERT_TRUE(program);
    const ToneSource station(servers_->folder(), toneOffsetHz(kStationHz));
    ASSERT_TRUE(clickThePreset());
    expectTone(kAudioHz, "after the preset");
    // Made so far: the stream that plays, and the one the program tries its device with as it starts, gone
    // at once (often before the server can be asked whose it was).
    const int madeBefore = playback.madeBy(program->pid()) + playback.unowned();
    {
        // "out" plays as a sound card does, a block at a time, so that a late block leaves it nothing.
        const SinkListener loudspeaker("out");
        const BusyLoad otherWork(kBusyProcesses, kBusyNiceness);
        std::this_thread::sleep_for(kReceiving);
    }
    expectTone(kAudioHz, "after two minutes");
    EXPECT_EQ(playback.madeBy(program->pid()) + playback.unowned(), madeBefore)
        << "playback streams were made while receiving: " << playback.made();
    const auto streams = waitForStreams(program->pid(), {.capture = 1, .playback = 1}, kSettle);
    ASSERT_TRUE(streams) << "the sound server's streams cannot be listed";
    EXPECT_EQ(*streams, (StreamCount{.capture = 1, .playback = 1}));
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

} // namespace
} // namespace e2e
