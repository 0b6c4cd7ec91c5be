// The process's priority class (SetPriorityClass): each class mapped onto a nice value relative to the
// nice the process started with, and that nice given to every thread of the process.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace process {

// Priority classes, by the values the configuration stores.
inline constexpr int32_t kIdle = 0x40;
inline constexpr int32_t kBelowNormal = 0x4000;
inline constexpr int32_t kNormal = 0x20;
inline constexpr int32_t kAboveNormal = 0x8000;
inline constexpr int32_t kHigh = 0x80;
inline constexpr int32_t kRealtime = 0x100;

// What the class asks of the nice value, relative to the starting nice (negative runs faster).
int32_t niceOffset(int32_t priorityClass);

class NiceBackend {
public:
    virtual ~NiceBackend() = default;
    virtual int32_t getNice() = 0;
    // False when the system refused (an unprivileged process may not lower its nice).
    virtual bool setNice(int32_t nice) = 0;
    // The lowest nice this process may set.
    virtual int32_t lowestNice() = 0;
};

// The threads of this process, each with a nice of its own (Linux keeps the nice per thread).
class ThreadNices {
public:
    enum class Outcome { Set, Gone, Refused };
    virtual ~ThreadNices() = default;
    // The ids of the threads running now.
    virtual std::vector<int32_t> threads() = 0;
    // nullopt once the thread has ended.
    virtual std::optional<int32_t> getNice(int32_t thread) = 0;
    virtual Outcome setNice(int32_t thread, int32_t nice) = 0;
};

// The threads under /proc/self/task, through getpriority and setpriority on each.
class ProcThreadNices final : public ThreadNices {
public:
    std::vector<int32_t> threads() override;
    std::optional<int32_t> getNice(int32_t thread) override;
    Outcome setNice(int32_t thread, int32_t nice) override;
};

// Gives every thread the nice, and so every thread started later, which takes its maker's. A thread made
// meanwhile by one not yet changed is changed too: the passes go on until one finds every thread at the
// nice. False when the system refused; every thread is then left as it was. A thread that ends meanwhile
// is no error.
bool setEveryThreadsNice(ThreadNices& threads, int32_t nice);

// The calling thread's nice; the nice set on every thread of the process.
class SystemNice final : public NiceBackend {
public:
    int32_t getNice() override;
    bool setNice(int32_t nice) override;
    // -20 with the privilege to set any nice (CAP_SYS_NICE); else, root too, what the nice limit allows.
    int32_t lowestNice() override;

private:
    ProcThreadNices threads_;
};

class ProcessPriority {
public:
    explicit ProcessPriority(NiceBackend& backend);
    // Nonzero when the class is in force, 0 otherwise, as SetPriorityClass answers. A class above what the
    // system allows gets the highest priority allowed. A lower class is refused when the system would not
    // let the process come back to its starting priority: "Off" must not leave the receiver slow after
    // the next "On".
    int32_t SetPriorityClass(int32_t priorityClass);

private:
    NiceBackend& backend_;
    int32_t base_;
};

} // namespace process
