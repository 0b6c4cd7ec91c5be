// Priority classes over nice values.
#include "platform/process/ProcessPriority.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace process {

int32_t niceOffset(int32_t priorityClass) {
    switch (priorityClass) {
    case kIdle:
        return 19;
    case kBelowNormal:
        return 5;
    case kNormal:
        return 0;
    case kAboveNormal:
        return -5;
    case kHigh:
        return -10;
    case kRealtime:
        // Real-time scheduling could starve the desktop; the strongest nice is as far as we go.
        return -20;
    default:
        return 1000;
    }
}

std::vector<int32_t> ProcThreadNices::threads() {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc/self/task"), ::closedir);
    // Without /proc only the calling thread is known.
    if (!dir) return {static_cast<int32_t>(::gettid())};
    std::vector<int32_t> ids;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        int32_t id = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
        if (error == std::errc() && end == name.data() + name.size()) ids.push_back(id);
    }
    return ids;
}

// On Linux PRIO_PROCESS with a thread's id reads and sets that thread alone.
std::optional<int32_t> ProcThreadNices::getNice(int32_t thread) {
    errno = 0;
    const int n = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (errno != 0) return std::nullopt;
    return n;
}

ThreadNices::Outcome ProcThreadNices::setNice(int32_t thread, int32_t nice) {
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0) return Outcome::Set;
    return errno == ESRCH ? Outcome::Gone : Outcome::Refused;
}

namespace {

// A thread that sets its own nice again after each pass keeps it after this many.
constexpr int kMostPasses = 16;

} // namespace

bool setEveryThreadsNice(ThreadNices& threads, int32_t nice) {
    struct Change {
        int32_t thread;
        int32_t was;
    };
    std::vector<Change> done;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        std::vector<Change> above, below;
        for (const int32_t thread : threads.threads()) {
            const std::optional<int32_t> was = threads.getNice(thread);
            if (was && *was != nice) (*was > nice ? above : below).push_back({thread, *was});
        }
        if (above.empty() && below.empty()) return true;
        // Only a lowering is refused, and putting a lowered thread back is a raise, which never is: with
        // the lowerings first a refusal finds no thread raised and can undo what it finds.
        for (const std::vector<Change>* group : {&above, &below})
            for (const Change& c : *group) {
                const ThreadNices::Outcome outcome = threads.setNice(c.thread, nice);
                if (outcome == ThreadNices::Outcome::Set) done.push_back(c);
                if (outcome != ThreadNices::Outcome::Refused) continue;
                for (auto undo = done.rbegin(); undo != done.rend(); ++undo)
                    threads.setNice(undo->thread, undo->was);
                return false;
            }
    }
    return true;
}

int32_t SystemNice::getNice() {
    errno = 0;
    const int n = getpriority(PRIO_PROCESS, 0);
    return errno ? 0 : n;
}

bool SystemNice::setNice(int32_t nice) {
    return setEveryThreadsNice(threads_, nice);
}

namespace {

// The privilege to lower a nice past the limit, in the calling thread's effective set. Root is not enough:
// a container's root commonly runs without it.
bool maySetAnyNice() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0) return false;
    return (caps[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

} // namespace

int32_t SystemNice::lowestNice() {
    if (maySetAnyNice()) return -20;
    // Otherwise the soft nice limit decides: 20 - limit is the lowest nice allowed.
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return 20;
    // Limits above 40 mean the same as 40, and capping first keeps a huge one from turning negative.
    const auto cur = static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, 40));
    return static_cast<int32_t>(std::clamp<int64_t>(20 - cur, -20, 20));
}

ProcessPriority::ProcessPriority(NiceBackend& backend) : backend_(backend), base_(backend.getNice()) {}

int32_t ProcessPriority::SetPriorityClass(int32_t priorityClass) {
    const int32_t offset = niceOffset(priorityClass);
    if (offset == 1000) return 0;
    const int32_t wanted = std::clamp(base_ + offset, -20, 19);
    const int32_t lowest = backend_.lowestNice();
    if (wanted > base_ && lowest > base_) return 0;
    const int32_t target = std::max(wanted, std::min(lowest, base_));
    if (!backend_.setNice(target)) return 0;
    return target == wanted ? 1 : 0;
}

} // namespace process
