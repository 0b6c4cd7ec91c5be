// The time a program holds its user counts a main thread that is blocked, and leaves out one that only
// waits for a core: a process asleep is held all along, one starved beside a busier one on its core is not.
#include <gtest/gtest.h>

#include <sched.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/ProgramRun.h"

namespace e2e {
namespace {

constexpr auto kWatched = 1s;

// A core this process may run on.
int allowedCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &set)) return core;
    return 0;
}

HeldTime::Times watch(pid_t pid) {
    const HeldTime held(pid);
    std::this_thread::sleep_for(kWatched);
    return held.untilNow();
}

// Whether the process came to be asleep within the bound: a loaded machine starts it late.
bool asleep(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const ProcessEntry& p : processes())
            if (p.pid == pid && p.state == "S") return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(HeldTime, ABlockedProcessIsHeldAllAlong) {
    ChildProcess sleeper("sleep", {"sleep", "30"});
    ASSERT_TRUE(asleep(sleeper.pid()));
    const auto t = watch(sleeper.pid());
    EXPECT_GE(t.wall, kWatched);
    // The sampler's own waits for a core fall into the blocked time too; they only make it longer.
    EXPECT_GE(t.held * 10, t.wall * 9) << t.held.count() << " ms of " << t.wall.count() << " ms";
}

TEST(HeldTime, AProcessThatWaitsForACoreIsNotHeld) {
    // On one core, a process under the idle policy beside two at the test's own priority gets about one
    // part in eleven of it at the most, at nice 19: the idle policy weighs a fifth of the lowest nice, so
    // the starving holds whatever nice the suite runs at.
    const std::string core = std::to_string(allowedCore());
    const std::string spin = "while :; do :; done";
    ChildProcess busier("taskset", {"taskset", "-c", core, "sh", "-c", spin});
    ChildProcess busiest("taskset", {"taskset", "-c", core, "sh", "-c", spin});
    ChildProcess starved("taskset", {"taskset", "-c", core, "sh", "-c", spin});
    // taskset hands the process on to the shell under the same pid, which keeps the policy; lowering it
    // needs no privilege.
    const sched_param idle{};
    ASSERT_EQ(::sched_setscheduler(starved.pid(), SCHED_IDLE, &idle), 0);
    std::this_thread::sleep_for(200ms);
    const auto t = watch(starved.pid());
    EXPECT_GE(t.wall, kWatched);
    EXPECT_LE(t.held * 4, t.wall) << t.held.count() << " ms of " << t.wall.count() << " ms";
}

} // namespace
} // namespace e2e
