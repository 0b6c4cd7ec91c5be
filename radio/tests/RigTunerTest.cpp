// The tuner of the Hamlib oscillator: a rig held by Hamlib never holds its caller, the newest frequency is
// the one that follows, a frequency not taken goes again until it is, and a tuner that goes waits for no rig.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "radio/RigTuner.h"

namespace {

using namespace std::chrono_literals;

// A rig that fails as many cycles as it is told to, then takes every frequency, and that the test can hold
// in rig_open, as Hamlib holds a call to a daemon that was stopped.
class HeldRig final : public RigBridge {
public:
    int32_t rig_set_debug(int32_t) override { return rigbridge::kRigOk; }
    int32_t rig_init(int32_t) override { return 7; }
    int32_t rig_open(int32_t) override {
        std::unique_lock lock(mutex_);
        ++opens_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !holding_; });
        if (failuresLeft_ == 0) return rigbridge::kRigOk;
        --failuresLeft_;
        return kTimedOut;
    }
    int32_t rig_set_freq(int32_t, int32_t, double hertz) override {
        const std::lock_guard lock(mutex_);
        sent_.push_back(hertz);
        return rigbridge::kRigOk;
    }
    int32_t rig_close(int32_t) override { return rigbridge::kRigOk; }
    int32_t rig_cleanup(int32_t) override { return rigbridge::kRigOk; }

    void hold() {
        set([&] { holding_ = true; });
    }
    void release() {
        set([&] { holding_ = false; });
    }
    void failNext(int cycles) {
        set([&] { failuresLeft_ = cycles; });
    }
    bool waitForOpens(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kCeiling, [&] { return opens_ >= n; });
    }
    std::vector<double> sent() {
        const std::lock_guard lock(mutex_);
        return sent_;
    }

    static constexpr int32_t kTimedOut = -5;
    static constexpr auto kCeiling = 60s;

private:
    void set(const std::function<void()>& change) {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int failuresLeft_ = 0;
    int opens_ = 0;
    std::vector<double> sent_;
};

constexpr int32_t kModel = 2;

RigCycle at(double hertz) {
    return {.model = kModel, .hertz = hertz};
}

// The outcomes as they reach the caller's thread: the frequency, and whether the rig took it.
struct Reported {
    double hertz;
    bool taken;
    bool operator==(const Reported&) const = default;
};

class ThreadedTuner : public ::testing::Test {
protected:
    std::unique_ptr<RigTuner> makeTuner(std::chrono::milliseconds retry) {
        return std::make_unique<RigTuner>(
            rig,
            [this](const RigCycleOutcome& o) {
                reported.push_back({o.cycle.hertz, o.taken()});
            },
            window, retry);
    }
    // Runs what the tuner hands back until the condition holds, within a generous ceiling.
    bool runOutcomesUntil(const std::function<bool()>& enough) {
        const auto deadline = std::chrono::steady_clock::now() + HeldRig::kCeiling;
        while (!enough()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            window.waitForTask(100ms);
            window.drain();
        }
        return true;
    }
    bool lastTaken(double hertz) { return !reported.empty() && reported.back() == Reported{hertz, true}; }

    runtime::PostQueue window;
    std::shared_ptr<HeldRig> rig = std::make_shared<HeldRig>();
    std::vector<Reported> reported;
};

TEST_F(ThreadedTuner, TheCallerNeverWaitsForTheRigAndTheNewestFrequencyFollowsTheCycleUnderWay) {
    auto tuner = makeTuner(1h);
    rig->hold();
    tuner->want(at(7'000'000));
    ASSERT_TRUE(rig->waitForOpens(1));
    // The rig is held: these return at once, each in place of the one before.
    tuner->want(at(7'001'000));
    tuner->want(at(7'002'000));
    rig->release();
    ASSERT_TRUE(runOutcomesUntil([&] { return lastTaken(7'002'000); }));
    EXPECT_EQ(rig->sent(), (std::vector<double>{7'000'000, 7'002'000}));
    EXPECT_EQ(reported, (std::vector<Reported>{{7'000'000, true}, {7'002'000, true}}));
}

TEST_F(ThreadedTuner, AFrequencyNotTakenGoesAgainAfterTheIntervalUntilTheRigTakesIt) {
    auto tuner = makeTuner(1ms);
    rig->failNext(3);
    tuner->want(at(7'055'000));
    ASSERT_TRUE(runOutcomesUntil([&] { return lastTaken(7'055'000); }));
    EXPECT_EQ(reported, (std::vector<Reported>{
                            {7'055'000, false}, {7'055'000, false}, {7'055'000, false}, {7'055'000, true}}));
    EXPECT_EQ(rig->sent(), std::vector<double>(4, 7'055'000));
}

TEST_F(ThreadedTuner, ARetryAskedForGoesAtOnce) {
    auto tuner = makeTuner(1h);
    rig->failNext(1);
    tuner->want(at(7'055'000));
    ASSERT_TRUE(runOutcomesUntil([&] { return reported.size() == 1; }));
    EXPECT_FALSE(reported[0].taken);
    tuner->retryNow();
    ASSERT_TRUE(runOutcomesUntil([&] { return lastTaken(7'055'000); }));
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(ThreadedTuner, GoingAwayWaitsForNoRigAndReportsNothingAfter) {
    auto tuner = makeTuner(1h);
    rig->hold();
    tuner->want(at(7'000'000));
    ASSERT_TRUE(rig->waitForOpens(1));
    tuner.reset(); // returns though the rig is still held
    rig->release();
    // The cycle ends on its own and lets go of the rig.
    const auto deadline = std::chrono::steady_clock::now() + HeldRig::kCeiling;
    while (rig.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        window.waitForTask(10ms);
    EXPECT_EQ(rig.use_count(), 1);
    window.drain();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(rig->sent(), std::vector<double>{7'000'000});
}

// On the caller's thread each wish is a cycle at once; a frequency not taken goes again only when asked,
// and one taken does not, until it is wanted again.
TEST(TunerOnTheCallersThread, SendsAgainOnlyWhatTheRigDidNotTake) {
    HeldRig rig;
    std::vector<Reported> reported;
    RigTuner tuner(rig, [&](const RigCycleOutcome& o) { reported.push_back({o.cycle.hertz, o.taken()}); });
    rig.failNext(1);
    tuner.want(at(7'055'000));
    EXPECT_EQ(reported, (std::vector<Reported>{{7'055'000, false}}));
    tuner.retryNow();
    tuner.retryNow();
    EXPECT_EQ(reported, (std::vector<Reported>{{7'055'000, false}, {7'055'000, true}}));
    tuner.want(at(7'055'000));
    EXPECT_EQ(rig.sent(), std::vector<double>(3, 7'055'000));
}

} // namespace
