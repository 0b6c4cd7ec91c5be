// Priority classes: the nice each class asks for, what happens when the system refuses, and that the nice
// reaches every thread of the process, those started later too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/process/ProcessPriority.h"
#include "platform/profile/testing/BoundedChild.h"

namespace {

// Lowers the nice only down to a floor, as the system does: 20 - the soft nice limit, -20 with privilege.
class FloorNice final : public process::NiceBackend {
public:
    FloorNice(int32_t start, int32_t lowest) : nice(start), floor(lowest) {}
    int32_t getNice() override { return nice; }
    bool setNice(int32_t n) override {
        if (n < nice && n < floor) return false;
        nice = n;
        return true;
    }
    int32_t lowestNice() override { return floor; }
    int32_t nice;
    int32_t floor;
};

TEST(ProcessPriority, IdleAndBackToNormalWhenAllowed) {
    FloorNice backend(0, -20); // privileged
    process::ProcessPriority priority(backend);
    EXPECT_NE(priority.SetPriorityClass(process::kIdle), 0);
    EXPECT_EQ(backend.nice, 19);
    EXPECT_NE(priority.SetPriorityClass(process::kNormal), 0);
    EXPECT_EQ(backend.nice, 0);
    EXPECT_NE(priority.SetPriorityClass(process::kRealtime), 0);
    EXPECT_EQ(backend.nice, -20);
}

TEST(ProcessPriority, UnprivilegedNeverDropsWhereItCannotComeBackFrom) {
    FloorNice backend(0, 20); // no nice limit: it may never lower its nice
    process::ProcessPriority priority(backend);
    EXPECT_EQ(priority.SetPriorityClass(process::kIdle), 0);
    EXPECT_EQ(backend.nice, 0);
    EXPECT_EQ(priority.SetPriorityClass(process::kRealtime), 0);
    EXPECT_EQ(backend.nice, 0);
    EXPECT_EQ(priority.SetPriorityClass(12345), 0);
    EXPECT_EQ(backend.nice, 0);
    EXPECT_NE(priority.SetPriorityClass(process::kNormal), 0);
}

TEST(ProcessPriority, ANiceLimitGivesWhatItAllowsAndTheWayBack) {
    FloorNice backend(0, -5); // a soft nice limit of 25
    process::ProcessPriority priority(backend);
    EXPECT_EQ(priority.SetPriorityClass(process::kRealtime), 0); // not all it asked for
    EXPECT_EQ(backend.nice, -5);
    EXPECT_NE(priority.SetPriorityClass(process::kIdle), 0);
    EXPECT_EQ(backend.nice, 19);
    EXPECT_NE(priority.SetPriorityClass(process::kAboveNormal), 0);
    EXPECT_EQ(backend.nice, -5);
}

// Threads as the system keeps them: a lowering below the floor refused. A step of the test's may follow
// any call of setNice, as the process's other threads run meanwhile.
class FakeThreads final : public process::ThreadNices {
public:
    std::vector<int32_t> threads() override {
        std::vector<int32_t> ids;
        for (const auto& [id, n] : nice)
            ids.push_back(id);
        return ids;
    }
    std::optional<int32_t> getNice(int32_t thread) override {
        const auto it = nice.find(thread);
        if (it == nice.end()) return std::nullopt;
        return it->second;
    }
    Outcome setNice(int32_t thread, int32_t n) override {
        const auto it = nice.find(thread);
        Outcome outcome = Outcome::Gone;
        if (it != nice.end() && (thread == refused || (n < it->second && n < floor))) {
            outcome = Outcome::Refused;
        } else if (it != nice.end()) {
            it->second = n;
            outcome = Outcome::Set;
        }
        if (meanwhile) meanwhile(nice);
        return outcome;
    }
    std::map<int32_t, int32_t> nice;
    int32_t floor = -20;
    // A thread whose every change is refused, whatever the floor.
    std::optional<int32_t> refused;
    std::function<void(std::map<int32_t, int32_t>&)> meanwhile;
};

TEST(EveryThreadsNice, ReachesEveryThreadWhateverTheOthersDoMeanwhile) {
    using Nices = std::map<int32_t, int32_t>;
    const struct {
        const char* what;
        Nices before;
        int32_t floor;
        std::function<void(Nices&)> meanwhile;
        bool applied;
        Nices after;
    } cases[] = {
        {"threads above and below", {{1, 0}, {2, 9}, {3, -3}}, -20, nullptr, true, {{1, 4}, {2, 4}, {3, 4}}},
        // Thread 3, not changed yet, starts thread 4, which takes its nice: missed by the pass under way.
        {"a thread started meanwhile by one not yet changed",
         {{1, 0}, {2, 0}, {3, 0}},
         -20,
         [](Nices& n) {
             if (n.count(3) && !n.count(4)) n[4] = n[3];
         },
         true,
         {{1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        {"a thread that ends after it was listed",
         {{1, 0}, {2, 0}, {3, 0}},
         -20,
         [](Nices& n) { n.erase(3); },
         true,
         {{1, 4}, {2, 4}}},
        // The floor refuses thread 3's lowering; threads 1 and 2 may not be left raised.
        {"a lowering refused", {{1, 0}, {2, 0}, {3, 8}}, 6, nullptr, false, {{1, 0}, {2, 0}, {3, 8}}},
        {"a thread that sets its own nice back each time",
         {{1, 0}, {2, 0}},
         -20,
         [](Nices& n) { n[2] = 0; },
         true,
         {{1, 4}, {2, 0}}},
    };
    for (const auto& c : cases) {
        FakeThreads threads;
        threads.nice = c.before;
        threads.floor = c.floor;
        threads.meanwhile = c.meanwhile;
        EXPECT_EQ(process::setEveryThreadsNice(threads, 4), c.applied) << c.what;
        EXPECT_EQ(threads.nice, c.after) << c.what;
    }
}

// A refusal that comes after other threads were changed, in this pass or one before, puts each of them back.
TEST(EveryThreadsNice, ARefusalAfterOthersChangedPutsEveryThreadBack) {
    using Nices = std::map<int32_t, int32_t>;
    const struct {
        const char* what;
        Nices before;
        std::function<void(Nices&)> meanwhile;
    } cases[] = {
        {"two lowered before the third", {{1, 9}, {2, 9}, {3, 9}}, nullptr},
        {"one lowered and one raised before the third", {{1, 9}, {2, 0}, {3, 0}}, nullptr},
        // Thread 3, started after the first pass listed the threads, is refused in the second.
        {"two raised in the pass before",
         {{1, 0}, {2, 0}},
         [](Nices& n) {
             if (!n.count(3)) n[3] = 0;
         }},
    };
    for (const auto& c : cases) {
        FakeThreads threads;
        threads.nice = c.before;
        threads.refused = 3;
        threads.meanwhile = c.meanwhile;
        EXPECT_FALSE(process::setEveryThreadsNice(threads, 4)) << c.what;
        Nices expected = c.before;
        if (c.meanwhile) c.meanwhile(expected);
        EXPECT_EQ(threads.nice, expected) << c.what;
    }
}

// ---- The system's threads, in a forked child so the test process keeps its own nice ----

constexpr auto kChildBound = std::chrono::seconds(120);
// What a child tells when the system cannot show what it was to check.
const std::string kCannotShow = "cannot show: ";

// The nice of a thread as /proc shows it: field 19 of its stat line, the name in parentheses before it.
std::optional<int32_t> statNice(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i < 19; ++i)
        fields >> field;
    int32_t nice = 0;
    if (!(fields >> nice)) return std::nullopt;
    return nice;
}

int32_t ownNice() {
    return statNice("/proc/thread-self/stat").value_or(0);
}

std::map<int32_t, int32_t> taskNices() {
    std::map<int32_t, int32_t> nices;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (const auto n = statNice(task.path() / "stat")) nices[std::stoi(task.path().filename())] = *n;
    return nices;
}

int32_t niceOfANewThread() {
    int32_t nice = 1000;
    std::thread([&] { nice = ownNice(); }).join();
    return nice;
}

// A thread that runs what it is handed, one call at a time, until it goes.
class Worker {
public:
    Worker() : thread_([this] { serve(); }) {}
    ~Worker() {
        run([this] { stop_ = true; });
        thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void run(std::function<void()> job) {
        std::unique_lock lock(mutex_);
        job_ = std::move(job);
        changed_.notify_all();
        changed_.wait(lock, [this] { return !job_; });
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            changed_.wait(lock, [this] { return static_cast<bool>(job_); });
            job_();
            job_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool stop_ = false;
    std::thread thread_;
};

// The body's findings from a forked child: empty when all was well.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const auto result = profile::testing::runInBoundedChild(
        [&] {
            ::close(fds[0]);
            const std::string found = body().substr(0, 4000); // within the pipe's buffer
            return ::write(fds[1], found.data(), found.size()) == static_cast<ssize_t>(found.size()) ? 0 : 1;
        },
        kChildBound);
    ::close(fds[1]);
    std::string found;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        found.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    if (result != 0) found += "the child did not finish";
    return found;
}

// The threads not at the nice expected, each told by its id.
std::string threadsNotAt(const std::map<int32_t, int32_t>& nices, int32_t expected, const std::string& when) {
    std::string found;
    for (const auto& [id, n] : nices)
        if (n != expected)
            found += "thread " + std::to_string(id) + " at " + std::to_string(n) + " " + when + "\n";
    return found;
}

TEST(ProcessPriorityThreads, EveryThreadAndEveryThreadStartedLaterTakesTheClass) {
    const int32_t base = ownNice();
    const int32_t lowest = process::SystemNice().lowestNice();
    struct Step {
        int32_t priorityClass;
        const char* name;
        int32_t nice;
    };
    // Down and back up where the system lets this process lower its nice, up and back where it lets it
    // come back.
    std::vector<Step> steps;
    if (lowest < base) {
        steps.push_back({process::kRealtime, "Realtime", std::max(base - 20, lowest)});
        steps.push_back({process::kNormal, "Normal", base});
    }
    if (base < 19 && lowest <= base) {
        steps.push_back({process::kIdle, "Idle", std::min(base + 19, 19)});
        steps.push_back({process::kNormal, "Normal", base});
    }
    if (steps.empty())
        GTEST_SKIP() << "at nice " << base << " this process may neither lower its nice nor come back";

    const std::string found = inChild([&] {
        Worker first;
        std::unique_ptr<Worker> second;
        first.run([&] { second = std::make_unique<Worker>(); }); // started by a thread other than main
        process::SystemNice system;
        process::ProcessPriority priority(system);
        std::string found;
        for (const Step& s : steps) {
            priority.SetPriorityClass(s.priorityClass);
            const std::string when = std::string("after ") + s.name;
            found += threadsNotAt(taskNices(), s.nice, when);
            const int32_t byMain = niceOfANewThread();
            int32_t byAnother = 1000;
            second->run([&] { byAnother = niceOfANewThread(); });
            for (const auto& [by, n] : {std::pair{"main", byMain}, std::pair{"another thread", byAnother}})
                if (n != s.nice)
                    found += std::string("a thread started by ") + by + " at " + std::to_string(n) + " " +
                             when + "\n";
        }
        return found;
    });
    EXPECT_EQ(found, "");
}

// Makes the calling thread's lowering of any nice refused: no nice limit, and no privilege to pass it.
bool forbidLowering() {
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NICE, &none) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0) return false;
    caps[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return ::syscall(SYS_capset, &header, caps) == 0;
}

TEST(ProcessPriorityThreads, ARefusedLoweringLeavesEveryThreadAsItWas) {
    // One thread two above the others, the nice asked for between: room for it below 19.
    if (::geteuid() != 0 && ownNice() > 17)
        GTEST_SKIP() << "at nice " << ownNice() << " no thread can be raised by 2";

    const std::string found = inChild([&]() -> std::string {
        if (ownNice() > 17 && ::setpriority(PRIO_PROCESS, 0, 17) != 0)
            return kCannotShow + "no room below 19";
        const int32_t start = ownNice();
        Worker above; // listed after the main thread and before the one below
        above.run([&] { ::setpriority(PRIO_PROCESS, 0, start + 2); });
        Worker below;
        if (!forbidLowering()) return kCannotShow + "lowering cannot be forbidden";
        bool refused = false;
        std::thread([&] {
            ::setpriority(PRIO_PROCESS, 0, start + 1);
            refused = ::setpriority(PRIO_PROCESS, 0, start) != 0;
        }).join();
        if (!refused) return kCannotShow + "the system lowers the nice all the same";

        const std::map<int32_t, int32_t> before = taskNices();
        process::SystemNice system;
        std::string found;
        if (system.setNice(start + 1)) found += "the lowering was not refused\n";
        const std::map<int32_t, int32_t> after = taskNices();
        for (const auto& [id, n] : before) {
            const auto now = after.find(id);
            if (now != after.end() && now->second != n)
                found += "thread " + std::to_string(id) + " went from " + std::to_string(n) + " to " +
                         std::to_string(now->second) + "\n";
        }
        return found;
    });
    if (found.rfind(kCannotShow, 0) == 0) GTEST_SKIP() << found;
    EXPECT_EQ(found, "");
}

// Takes the privilege to set any nice from the calling thread for good, as a container's root runs without
// it; the threads it starts later are made without it too.
bool dropNicePrivilege() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0) return false;
    const uint32_t bit = 1u << (CAP_SYS_NICE % 32);
    caps[CAP_SYS_NICE / 32].effective &= ~bit;
    caps[CAP_SYS_NICE / 32].permitted &= ~bit;
    caps[CAP_SYS_NICE / 32].inheritable &= ~bit;
    return ::syscall(SYS_capset, &header, caps) == 0;
}

// Root without the privilege may lower a nice only as far as its nice limit allows, as anyone else: "Off"
// raises no thread that "On" could not lower again, and the lowest nice told is the one the system lets it
// set.
TEST(ProcessPriorityThreads, WithoutThePrivilegeTheNiceLimitDecidesAndOnComesBackFromOff) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can start below the suite's nice and set nice limits";
    constexpr int32_t kStart = 10;
    const struct {
        rlim_t limit;
        int32_t lowest;
        int32_t afterOff;
        int32_t afterRealtime; // from kStart, asking for kStart - 20
    } cases[] = {
        {0, 20, kStart, kStart}, {10, 10, 19, kStart},          {25, -5, 19, -5},
        {40, -20, 19, -10},      {RLIM_INFINITY, -20, 19, -10},
    };
    std::string unshown;
    int shown = 0;
    for (const auto& c : cases) {
        const std::string limit = c.limit == RLIM_INFINITY ? "unlimited" : std::to_string(c.limit);
        const std::string found = inChild([&]() -> std::string {
            if (::setpriority(PRIO_PROCESS, 0, kStart) != 0) return kCannotShow + "cannot start at nice 10";
            const rlimit soft{c.limit, c.limit};
            if (::setrlimit(RLIMIT_NICE, &soft) != 0)
                return kCannotShow + "the nice limit cannot be " + limit;
            if (!dropNicePrivilege()) return kCannotShow + "the privilege to set any nice cannot be dropped";
            Worker other;
            process::SystemNice system;
            std::string found;
            const int32_t lowest = system.lowestNice();
            if (lowest != c.lowest) found += "lowest nice " + std::to_string(lowest) + "\n";
            process::ProcessPriority priority(system);
            const struct {
                int32_t priorityClass;
                const char* name;
                int32_t nice;
            } steps[] = {{process::kIdle, "Idle", c.afterOff},
                         {process::kNormal, "Normal", kStart},
                         {process::kIdle, "Idle", c.afterOff},
                         {process::kRealtime, "Realtime", c.afterRealtime}};
            for (const auto& step : steps) {
                priority.SetPriorityClass(step.priorityClass);
                found += threadsNotAt(taskNices(), step.nice, std::string("after ") + step.name);
            }
            // What the system itself allows: the lowest nice told, and not one below it.
            const int32_t probe = std::min(c.lowest, 19);
            if (::setpriority(PRIO_PROCESS, 0, probe) != 0)
                found += "the system refuses nice " + std::to_string(probe) + "\n";
            if (probe > -20 && ::setpriority(PRIO_PROCESS, 0, probe - 1) == 0)
                found += "the system allows nice " + std::to_string(probe - 1) + "\n";
            return found;
        });
        if (found.rfind(kCannotShow, 0) == 0) {
            unshown += "nice limit " + limit + ": " + found + "; ";
            continue;
        }
        ++shown;
        EXPECT_EQ(found, "") << "nice limit " << limit;
    }
    if (shown == 0) GTEST_SKIP() << unshown;
    if (!unshown.empty()) std::cout << "not shown: " << unshown << "\n";
}

} // namespace
