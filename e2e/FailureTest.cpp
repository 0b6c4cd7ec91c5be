// The program where what it needs is missing: a sound server that is not there or goes away while it
// receives, and a rig daemon that is not running. It tells the user once and goes on, and closes as it
// should.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "e2e/Gestures.h"
#include "e2e/harness/BurstDelay.h"
#include "e2e/harness/SoundStreams.h"
#include "e2e/harness/TestBand.h"

namespace e2e {
namespace {

namespace design = mainwindow::design;

// The test's station: the test band's preset plays it as a tone.
constexpr int64_t kPresetHz = 7'050'000;
constexpr int64_t kAudioHz = 1000;
constexpr int64_t kStationHz = stationHz(kPresetHz, Sideband::Usb, kAudioHz);

class Failure : public EndToEnd {
protected:
    // Starts the program on the test band, plays the station into "rx", tunes it with the preset and waits
    // until "out" plays it, heard from then on; null (the test failed) when it is not heard.
    std::unique_ptr<Program> startReceiving() {
        auto program = startOnTestBand(7'040'000, kPresetHz);
        if (!program) return nullptr;
        station_.emplace(servers_->folder(), toneOffsetHz(kStationHz));
        out_.emplace("out");
        EXPECT_TRUE(clickPreset(screen(), *main_, sandbox_, mainwindow::design::presetButton(0, false)));
        const bool heard = waitForTone(servers_->folder(), kAudioHz);
        EXPECT_TRUE(heard) << "the station is not heard to begin with";
        return heard ? std::move(program) : nullptr;
    }

    std::optional<ToneSource> station_;
    std::optional<SoundOnsets> out_;
};

// Sets an environment variable for the programs started while it lives, and puts the old value back.
class EnvironmentFor {
public:
    EnvironmentFor(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setEnv(name, value);
    }
    ~EnvironmentFor() {
        if (old_)
            setEnv(name_, *old_);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(Failure, ADeadSoundServerIsToldOnceThePowerFallsBackToOffAndTheProgramClosesCleanly) {
    sandbox_.writeSettings(softRockSettings(true));
    std::unique_ptr<Program> program;
    {
        const EnvironmentFor deadServer("PULSE_SERVER",
                                        "unix:" + (sandbox_.root() / "no-sound-server").string());
        program = start();
    }
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    // The start's "On" fails and the window puts its power back to "Off" itself, inside the "On" click's
    // handler: the picture is taken once both have ended, and shows "Off".
    ASSERT_TRUE(waitForTraceCount(sandbox_, "optPwr_click : Start Arg=1", 1));
    ASSERT_TRUE(waitForTraceCount(sandbox_, "optPwr_click : End", 2));
    EXPECT_TRUE(picturesPowerOff(photographWhen(*main_, "failure-dead-sound-server", picturesPowerOff)))
        << "the picture does not show the power Off";
    const auto dialogs = sandbox_.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "NerixSDR\t0\tUnable to start DirectSound. Check proper sound card installation");

    // "&Close" shows only while the power is off.
    std::string why;
    const auto status = closeProgram(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(status) << "the program did not end after \"&Close\": " << why;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status << "; stderr:\n"
                                                                 << readFile(sandbox_.root() / "stderr");
    EXPECT_EQ(sandbox_.dialogs().size(), 1u) << sandbox_.dialogs().back();
}

// The sound engine's lines of the trace, one a line.
std::string engineTrace(const Sandbox& sandbox) {
    std::string lines;
    for (const std::string& line : sandbox.trace())
        if (line.find("NerixDX8") != std::string::npos) lines += line + "\n";
    return lines;
}

// A desktop's sound server restarts (an update, a crash): the receiver that was on stays on, rests while
// the server is gone, and is heard again once it is back.
TEST_F(Failure, ASoundServerThatRestartsIsUsedAgainWithoutOffAndOnAndTheUserIsToldOnce) {
    constexpr auto kRestWindow = 4s;
    // An idle program's timers and its sound device's retries, far below a spinning thread.
    constexpr double kMostCoreShareWhileGone = 0.05;

    auto program = startOnTestBand(7'040'000, kPresetHz);
    ASSERT_TRUE(program);
    {
        const ToneSource station(servers_->folder(), toneOffsetHz(kStationHz));
        ASSERT_TRUE(clickPreset(screen(), *main_, sandbox_, design::presetButton(0, false)));
        ASSERT_TRUE(waitForTone(servers_->folder(), kAudioHz)) << "the station is not heard to begin with";
        servers_->killSound();
    }

    // The user is told; the streams' teardown and the first tries to reopen them follow, which on a loaded
    // machine take seconds of a sanitized program's time. Then the program rests: a spinning thread never
    // gives a window below the share, however long it is watched.
    const auto toldBy = std::chrono::steady_clock::now() + kBound;
    while (sandbox_.dialogs().empty() && std::chrono::steady_clock::now() < toldBy)
        std::this_thread::sleep_for(50ms);
    double share = 1.0;
    std::string shares;
    for (int window = 0; window < 8 && share >= kMostCoreShareWhileGone; ++window) {
        const long long ticksBefore = cpuTicks(program->pid());
        const auto goneAt = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kRestWindow);
        const long long ticksAfter = cpuTicks(program->pid());
        const double gone = std::chrono::duration<double>(std::chrono::steady_clock::now() - goneAt).count();
        ASSERT_TRUE(program->running()) << "the program ended when its sound server went; stderr:\n"
                                        << readFile(sandbox_.root() / "stderr");
        share = static_cast<double>(ticksAfter - ticksBefore) / static_cast<double>(::sysconf(_SC_CLK_TCK)) /
                gone;
        shares += std::to_string(ticksAfter - ticksBefore) + " ticks in " + std::to_string(gone) + " s; ";
    }
    EXPECT_LT(share, kMostCoreShareWhileGone)
        << "the program never rested while the sound server was gone: " << shares;

    servers_->startSound();
    {
        const ToneSource station(servers_->folder(), toneOffsetHz(kStationHz));
        EXPECT_TRUE(waitForTone(servers_->folder(), kAudioHz))
            << "the station is not heard again after the sound server's return; the engine's trace:\n"
            << engineTrace(sandbox_);
    }
    const auto dialogs = sandbox_.dialogs();
    ASSERT_EQ(dialogs.size(), 1u) << "the user must be told once, and was told " << dialogs.size()
                                  << " times";
    EXPECT_EQ(dialogs[0].rfind("NerixSDR\t0\tThe sound card stopped working (", 0), 0u) << dialogs[0];

    std::string why;
    const auto closed = offAndClose(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(closed) << "the program did not end after \"&Close\": " << why;
    EXPECT_TRUE(WIFEXITED(*closed) && WEXITSTATUS(*closed) == 0) << "wait status " << *closed << "; stderr:\n"
                                                                 << readFile(sandbox_.root() / "stderr");
}

// Told, heard again and heard after On are waits on the program's timers, its sound threads and the server,
// which a loaded machine slows beside the window: each may take its goal on a quiet machine (3 s) and this
// allowance beyond the same run's baseline. At load 55-80 the user was told within 5.2 s, and the station
// was heard again within 3.4 s of held time; a window that waits on the server for several seconds more
// fails.
constexpr std::chrono::milliseconds kSoundGoal = 3s, kLoadAllowance = 3s;
// Sound that lasts this long without a gap is the receiver heard again, not the last blocks of before.
constexpr std::chrono::milliseconds kLastingSound = 500ms;

// The first moment from `from` on when "out" plays a sound that lasts, waited for as long as the program
// makes progress (its window runs at the lowest priority after Off); nullopt with the reason when none came.
std::optional<double> lastingSoundFrom(Program& program, const Sandbox& sandbox, const SoundOnsets& out,
                                       double from, std::string* why) {
    std::optional<double> sound;
    program.waitUntil(
        sandbox, [&] { return (sound = out.soundingFrom(from, kLastingSound)).has_value(); }, why);
    return sound;
}

// A desktop's sound server that stops answering (stopped, or stalled by a machine under load): the user is
// told soon, the window goes on answering at once, the power stays where the user's last click put it, the
// station is heard again soon after the server answers again, and Off leaves none of the program's streams
// on the server.
TEST_F(Failure, AStoppedSoundServerIsToldTheWindowAnswersAndTheLastPowerClickHolds) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };

    auto program = startReceiving();
    ASSERT_TRUE(program);
    const pid_t pid = program->pid();

    // A click on a readout digit chooses the tuning step and leaves the station as it is.
    const auto baseline =
        answerBaseline(screen(), *main_, pid, design::readoutDigit(frontpanel::design::kDigit100Hz));
    std::cout << "clicks answered while receiving, held at most " << baseline.count() << " ms\n";

    std::optional<ProcessStop> serverStop(servers_->sound().pid());
    const auto stoppedAt = Clock::now();
    while (sandbox_.dialogs().empty() && Clock::now() < stoppedAt + kBound)
        std::this_thread::sleep_for(20ms);
    const auto told = Clock::now() - stoppedAt;
    ASSERT_FALSE(sandbox_.dialogs().empty()) << "the user was not told; the engine's trace:\n"
                                             << engineTrace(sandbox_);
    std::cout << "told " << ms(told) << " ms after the server stopped\n";
    EXPECT_LE(told, baseline + kSoundGoal + kLoadAllowance)
        << "told " << ms(told) << " ms after the server stopped";
    EXPECT_EQ(sandbox_.dialogs()[0].rfind("NerixSDR\t0\tThe sound card stopped working (", 0), 0u)
        << sandbox_.dialogs()[0];

    // Off, then On a second later: each click is answered at once, and the power ends On.
    for (const int button : {design::kPowerOff, design::kPowerOn}) {
        const size_t ends = traceCount(sandbox_, "optPwr_click : End");
        const auto answered = answerTo(screen(), *main_, pid,
                                       [&] { clickControl(screen(), *main_, design::powerButton(button)); });
        ASSERT_TRUE(answered) << "the window did not answer button " << button << " within " << kBound.count()
                              << " ms";
        std::cout << "button " << button << " answered in " << answered->wall.count() << " ms, held "
                  << answered->held.count() << " ms\n";
        EXPECT_LE(answered->held, baseline + kAnswerMargin)
            << "button " << button << " held the user " << answered->held.count() << " ms";
        ASSERT_TRUE(waitForTraceCount(sandbox_, "optPwr_click : End", ends + 1));
        std::this_thread::sleep_for(1s);
    }
    EXPECT_FALSE(picturesPowerOff(photograph(*main_, "failure-stopped-sound-server")))
        << "the picture shows the power Off after the last click chose On";

    const HeldTime back(pid);
    const double wentOn = SoundOnsets::now();
    serverStop.reset();
    std::string why;
    const auto sound = lastingSoundFrom(*program, sandbox_, *out_, wentOn, &why);
    ASSERT_TRUE(sound) << "nothing is heard after the server went on: " << why << "; the engine's trace:\n"
                       << engineTrace(sandbox_);
    const auto soundBack = back.until(SoundOnsets::at(*sound));
    std::cout << "heard again " << soundBack.wall.count() << " ms after the server went on, held "
              << soundBack.held.count() << " ms\n";
    EXPECT_LE(soundBack.held, baseline + kSoundGoal + kLoadAllowance)
        << "the program held the sound back for " << soundBack.held.count() << " ms";
    EXPECT_TRUE(waitForTone(servers_->folder(), kAudioHz))
        << "the station is not heard again after the server went on; the engine's trace:\n"
        << engineTrace(sandbox_);
    const auto dialogs = sandbox_.dialogs();
    EXPECT_EQ(dialogs.size(), 1u) << "the user must be told once; the last box: " << dialogs.back()
                                  << "\nthe engine's trace:\n"
                                  << engineTrace(sandbox_);

    EXPECT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOff));
    const auto left = waitForStreams(pid, {}, kSettle);
    ASSERT_TRUE(left) << "the sound server's streams cannot be listed";
    EXPECT_EQ(*left, StreamCount{}) << "after Off the program holds " << left->text() << " on the server";

    const auto closed = closeProgram(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(closed) << "the program did not end after \"&Close\": " << why;
    EXPECT_TRUE(WIFEXITED(*closed) && WEXITSTATUS(*closed) == 0) << "wait status " << *closed;
}

// A sound server that stalls again and again while the user clicks the power buttons in a hurry. Whatever
// the clicks and the server's state, the power ends as last clicked, with it Off none of the program's
// streams are on the server and with it On one capture and one playback stream, and the station is heard
// at once, as after an On with the server well.
TEST_F(Failure, StallsAmidHurriedPowerClicksLeaveNoStreamBehindAndTheStationIsHeardAtOnce) {
    constexpr int kRounds = 12;
    constexpr std::chrono::milliseconds kClicksApart = 120ms, kStalled = 2s;
    const StreamCount off{}, on{.capture = 1, .playback = 1};
    using Clock = std::chrono::steady_clock;

    auto program = startReceiving();
    ASSERT_TRUE(program);
    const pid_t pid = program->pid();

    // Off runs the program's window at the lowest priority, which a loaded machine starves for many
    // seconds; the waits on its clicks go on while it makes progress.
    const auto clicksTaken = [&](size_t ends) {
        std::string why;
        EXPECT_TRUE(program->waitUntil(
            sandbox_, [&] { return traceCount(sandbox_, "optPwr_click : End") >= ends; }, &why))
            << "the power clicks were not all taken: " << why;
    };
    // The server takes a stream a client ends away a moment after; a stream left behind stays for good, so
    // once a round has failed the rest wait less, which keeps a failing run within its time.
    const auto streamsAre = [&](const StreamCount& wanted, const std::string& when) {
        const auto count = waitForStreams(pid, wanted, HasFailure() ? 3s : kSettle);
        ASSERT_TRUE(count) << "the sound server's streams cannot be listed";
        EXPECT_EQ(*count, wanted) << when << ", the program holds " << count->text() << " on the server";
    };
    // The time the program held the user from the moment given until a sound began that lasted (nullopt
    // when none came), and the station heard in it.
    const auto heardAfter = [&](const HeldTime& since, double from,
                                const std::string& when) -> std::optional<std::chrono::milliseconds> {
        std::string why;
        const auto sound = lastingSoundFrom(*program, sandbox_, *out_, from, &why);
        EXPECT_TRUE(sound) << "nothing is heard " << when << ": " << why;
        EXPECT_TRUE(waitForTone(servers_->folder(), kAudioHz)) << "the station is not heard " << when;
        if (!sound) return std::nullopt;
        return since.until(SoundOnsets::at(*sound)).held;
    };
    const auto powerOn = [&](const std::string& when) {
        const HeldTime since(pid);
        const double clicked = SoundOnsets::now();
        const size_t ends = traceCount(sandbox_, "optPwr_click : End");
        clickControl(screen(), *main_, design::powerButton(design::kPowerOn));
        clicksTaken(ends + 1);
        streamsAre(on, "On " + when);
        return heardAfter(since, clicked, "after On " + when);
    };

    // The same run's baseline: On with the server well.
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOff));
    streamsAre(off, "Off with the server well");
    const auto baseline = powerOn("with the server well");
    ASSERT_TRUE(baseline && !HasFailure());
    std::cout << "On heard after " << baseline->count() << " ms held with the server well\n";

    // Seeded: each run makes the same rounds.
    std::mt19937 random(66);
    for (int round = 1; round <= kRounds; ++round) {
        const int clicks = 3 + static_cast<int>(random() % 7);
        const bool endsOn = clicks % 2 == 0;
        const std::string when =
            "after round " + std::to_string(round) + " (" + std::to_string(clicks) + " clicks)";
        const size_t ends = traceCount(sandbox_, "optPwr_click : End");
        std::optional<HeldTime> since;
        double wentOn = 0;
        {
            const ProcessStop serverStop(servers_->sound().pid());
            const auto stoppedAt = Clock::now();
            // Off first, then On, and so on.
            for (int i = 0; i < clicks; ++i) {
                std::this_thread::sleep_until(stoppedAt + i * kClicksApart);
                const int button = i % 2 == 0 ? design::kPowerOff : design::kPowerOn;
                clickControl(screen(), *main_, design::powerButton(button));
            }
            std::this_thread::sleep_until(stoppedAt + kStalled);
            since.emplace(pid);
            wentOn = SoundOnsets::now();
        }
        clicksTaken(ends + clicks);
        const auto shows = [&](const Picture& p) { return picturesPowerOff(p) != endsOn; };
        const auto bound = Clock::now() + kBound;
        while (!shows(screen().capture(*main_)) && Clock::now() < bound)
            std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(shows(screen().capture(*main_))) << "the power is not as last clicked " << when;
        streamsAre(endsOn ? on : off, when);

        // Ended On, the station comes back as after the server's return; ended Off, On brings it in. Either
        // may find the engine still looking for the devices it lost in the stall.
        const auto held =
            endsOn ? heardAfter(*since, wentOn, "after the server went on " + when) : powerOn(when);
        if (!held) continue;
        std::cout << "round " << round << ": " << clicks << " clicks, heard after " << held->count()
                  << " ms held\n";
        EXPECT_LE(*held, *baseline + kSoundGoal + kLoadAllowance) << "the station was heard late " << when;
    }
    photograph(*main_, "failure-stalls-and-power-clicks");

    std::string why;
    const auto closed = offAndClose(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(closed) << "the program did not end after \"&Close\": " << why;
    EXPECT_TRUE(WIFEXITED(*closed) && WEXITSTATUS(*closed) == 0) << "wait status " << *closed;
}

} // namespace
} // namespace e2e
