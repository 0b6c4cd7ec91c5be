// The "Hamlib" model on Hamlib's network rig (rig 2), which tunes whatever rig a rigctld on
// 127.0.0.1:4532 serves. Each test runs its rigctld and the program in a network of the test's own, so a
// rigctld the machine runs already does not stand in its way. A rig that does not answer, because no
// daemon listens or because the daemon was stopped, holds no click and loses no tuning: the user is told
// once, and the rig ends on the readout's frequency once it answers again.
#include <signal.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/Gestures.h"
#include "platform/process/testing/PrivateNetwork.h"

namespace e2e {
namespace {

namespace design = mainwindow::design;
using process::testing::PrivateNetwork;

constexpr int kRigPort = 4532;
// The rig list has no row for rig 2, so the caption's parentheses stay empty.
const std::string kHamlibCaption = "NerixSDR - Hamlib ()";
// The model has no IF, so the rig is tuned to the readout's frequency.
constexpr long long kStepHz = 1'000; // the 1 kHz digit's step
// Hamlib waits for a daemon that stopped for seconds at a time before it gives up, and the program tries
// a frequency not taken again every two seconds.
constexpr auto kRigBound = 60s;
const std::string kNoAnswer = "NerixSDR\t48\tThe Hamlib rig does not answer: ";
// What a step's answer may be held beyond the same run's baseline. A step frozen for half a second was held
// 0.47 s or more beyond it on a quiet machine, and fails; beside busy processes (load 45 to 60 on 8 cores)
// steps were held at most 0.35 s beyond it, the X server's and the harness's waits for a core counted in.
constexpr auto kStepMargin = 400ms;

// The rig's frequency in hertz as rigctl reads it; -1 when it cannot.
long long rigFrequency() {
    std::string out;
    if (runHelper({"rigctl", "-m", "2", "-r", "127.0.0.1:" + std::to_string(kRigPort), "f"}, &out) != 0)
        return -1;
    try {
        return std::stoll(out);
    } catch (const std::exception&) {
        return -1;
    }
}

// The rig's frequency once it stays put: the same on three reads in a row; -1 when it does not within the
// bound.
long long settledRigFrequency() {
    const auto deadline = std::chrono::steady_clock::now() + kRigBound;
    long long last = -1;
    int same = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const long long f = rigFrequency();
        same = f == last && f > 0 ? same + 1 : 0;
        if (same == 2) return f;
        last = f;
        std::this_thread::sleep_for(300ms);
    }
    return -1;
}

// Waits within the bound until the rig is on the frequency; the last frequency read.
long long waitForRigOn(long long hertz) {
    const auto deadline = std::chrono::steady_clock::now() + kRigBound;
    for (;;) {
        const long long f = rigFrequency();
        if (f == hertz || std::chrono::steady_clock::now() > deadline) return f;
        std::this_thread::sleep_for(200ms);
    }
}

size_t countStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.starts_with(start); }));
}

// Waits within the bound until the user has been told the rig does not answer.
bool waitUntilTold(const Sandbox& sandbox) {
    const auto deadline = std::chrono::steady_clock::now() + kRigBound;
    while (countStartingWith(sandbox.dialogs(), kNoAnswer) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

class Hamlib : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (const std::string missing = missingPrograms({"rigctld", "rigctl"}); !missing.empty()) {
            if (underCi()) FAIL() << "the Hamlib run needs rigctld under CI=true: not installed: " << missing;
            GTEST_SKIP() << "Hamlib run skipped: not installed: " << missing;
        }
        network_ = std::make_unique<PrivateNetwork>();
        if (!network_->entered())
            GTEST_SKIP() << "Hamlib run skipped: no network of its own: " << network_->why();
        ASSERT_FALSE(RigServer::portTaken(kRigPort)) << "port 4532 is taken inside the test's own network";
    }

    std::unique_ptr<Program> startOnTheRig() {
        sandbox_.writeSettings(
            "[frmMain]\r\nSDRModelNo=18\r\nAutoStartSDR=True\r\n[RXModel.Hamlib]\r\nRigNo=2\r\n");
        auto program = start({"trace"}, kHamlibCaption);
        EXPECT_TRUE(main_);
        EXPECT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
        if (!main_) return program;
        // A click on the 1 kHz digit holds the step there; each notch of the wheel is one step. Clicked
        // again, it changes nothing: the baseline of the steps' answers.
        clickControl(screen(), *main_, digit());
        pid_ = program->pid();
        answerBound_ = answerBaseline(screen(), *main_, pid_, digit()) + kStepMargin;
        return program;
    }

    static ui::DesignPath digit() { return design::readoutDigit(frontpanel::design::kDigit1kHz); }

    // One notch up, and how long the program held the user until the window answered it. The wheel's
    // handler pumps the event loop once and drops a notch that comes meanwhile, so the user's next notch
    // comes a moment later.
    std::chrono::milliseconds step() {
        const auto answered =
            answerTo(screen(), *main_, pid_, [&] { wheelControl(screen(), *main_, digit(), 1); });
        EXPECT_TRUE(answered) << "the window did not answer a step within " << kBound.count() << " ms";
        std::this_thread::sleep_for(500ms);
        return answered ? answered->held : kBound;
    }

    // A step held within its bound; one held past it counts only if it is past a baseline measured again at
    // once: a step frozen in the program is held past both, while a moment the machine held every answer
    // longer (it paged, beside other work) passes the second.
    void expectStepInBound() {
        const std::chrono::milliseconds held = step();
        if (held <= answerBound_) return;
        const auto again = answerBaseline(screen(), *main_, pid_, digit()) + kStepMargin;
        EXPECT_LE(held, again) << "the step was held past the run's baseline (" << answerBound_.count()
                               << " ms with the margin) and the one measured after it";
    }

    // What the program wrote to its standard error.
    std::string standardError() const { return readFile(sandbox_.root() / "stderr"); }

    // Hamlib's own words are in the trace, and none reached standard error.
    void expectHamlibInTheTraceOnly() {
        const auto trace = sandbox_.trace();
        EXPECT_TRUE(std::ranges::any_of(trace, [](const std::string& l) {
            return l.find("rig_open") != l.npos;
        })) << "no line of Hamlib's in the trace";
        const std::string errors = standardError();
        EXPECT_EQ(errors.find("rig_open"), std::string::npos) << errors.substr(0, 2000);
        EXPECT_EQ(errors.find("netrigctl"), std::string::npos) << errors.substr(0, 2000);
    }

    std::unique_ptr<PrivateNetwork> network_;
    pid_t pid_ = 0;
    // What a step's answer may be held: the same run's baseline and the step's margin.
    std::chrono::milliseconds answerBound_{0};
};

TEST_F(Hamlib, ATuningNoDaemonTakesIsToldOnceAndReachesTheRigOnceADaemonListens) {
    auto program = startOnTheRig();
    ASSERT_TRUE(main_);
    // No daemon listens: the step is kept, and the window answers at once.
    expectStepInBound();
    ASSERT_TRUE(waitUntilTold(sandbox_)) << "the user was not told";

    // Once one listens, the kept frequency reaches its rig without another step.
    const RigServer rig(kRigPort);
    const std::string took = "clsHamlib.SetFrequency: the rig took ";
    long long kept = -1;
    const auto deadline = std::chrono::steady_clock::now() + kRigBound;
    while (kept < 0 && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : sandbox_.trace())
            if (line.starts_with(took)) kept = std::stoll(line.substr(took.size()));
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GT(kept, 0) << "the kept frequency never reached the rig";
    EXPECT_EQ(rigFrequency(), kept);
    expectStepInBound();
    EXPECT_EQ(waitForRigOn(kept + kStepHz), kept + kStepHz);
    photograph(*main_, "hamlib-readout-after-steps");

    std::string stall;
    const auto status = offAndClose(screen(), *main_, sandbox_, *program, &stall);
    ASSERT_TRUE(status) << "the program did not end after \"&Close\": " << stall;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status << "; stderr:\n"
                                                                 << standardError();
    // The readout's frequency, kept in tenths of a hertz, is the rig's: so the one kept was the readout's.
    const auto saved = iniSection(sandbox_.settingsFile(), "RXModel.Hamlib");
    EXPECT_EQ(saved.count("TunedFrequency") ? saved.at("TunedFrequency") : "",
              std::to_string((kept + kStepHz) * 10));
    const auto dialogs = sandbox_.dialogs();
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(countStartingWith(dialogs, kNoAnswer), 1u) << (dialogs.empty() ? "" : dialogs[0]);
    expectHamlibInTheTraceOnly();
}

TEST_F(Hamlib, ADaemonStoppedMidTuningHoldsNoClickAndGetsTheReadoutsFrequencyWhenItGoesOn) {
    RigServer rig(kRigPort);
    auto program = startOnTheRig();
    ASSERT_TRUE(main_);
    const long long start = settledRigFrequency();
    ASSERT_GT(start, 0) << "the rig's frequency does not settle";
    expectStepInBound();
    ASSERT_EQ(waitForRigOn(start + kStepHz), start + kStepHz) << "the rig is not tuned";
    const size_t stderrBefore = standardError().size();

    ASSERT_EQ(::kill(rig.pid(), SIGSTOP), 0);
    constexpr int kSteps = 4;
    std::vector<long long> answers;
    for (int i = 0; i < kSteps; ++i) {
        answers.push_back(step().count());
        EXPECT_LE(answers.back(), answerBound_.count()) << "step " << i;
    }
    std::cout << "steps held (ms) with the daemon stopped, of " << answerBound_.count() << " allowed:";
    for (const long long a : answers)
        std::cout << ' ' << a;
    std::cout << "\n";
    EXPECT_TRUE(waitUntilTold(sandbox_)) << "the user was not told";

    ASSERT_EQ(::kill(rig.pid(), SIGCONT), 0);
    const long long readout = start + (1 + kSteps) * kStepHz;
    const long long ended = waitForRigOn(readout);
    EXPECT_EQ(ended, readout) << "the rig did not end on the readout's frequency";
    std::cout << "standard error bytes over " << kSteps << " steps: " << standardError().size() - stderrBefore
              << "\n";
    const auto dialogs = sandbox_.dialogs();
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(countStartingWith(dialogs, kNoAnswer), 1u) << "told once while the daemon was stopped";

    // A close while the daemon is stopped and a tuning waits for it does not wait for the rig.
    ASSERT_EQ(::kill(rig.pid(), SIGSTOP), 0);
    expectStepInBound();
    const auto closing = std::chrono::steady_clock::now();
    std::string stall;
    const auto status = offAndClose(screen(), *main_, sandbox_, *program, &stall);
    std::cout << "Off and close with the daemon stopped: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       closing)
                     .count()
              << " ms\n";
    ::kill(rig.pid(), SIGCONT);
    ASSERT_TRUE(status) << "the program did not end after \"&Close\": " << stall;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status << "; stderr:\n"
                                                                 << standardError();
    // The readout's frequency, kept in tenths of a hertz, is a step past the rig's.
    const auto saved = iniSection(sandbox_.settingsFile(), "RXModel.Hamlib");
    EXPECT_EQ(saved.count("TunedFrequency") ? saved.at("TunedFrequency") : "",
              std::to_string((ended + kStepHz) * 10));
    expectHamlibInTheTraceOnly();
}

} // namespace
} // namespace e2e
