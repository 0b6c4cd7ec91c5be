// One connection to the PulseAudio server: its main loop, its bounded waits and probes, its orphaned streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <pulse/pulseaudio.h>
#include <string>
#include <vector>

namespace sound {

inline constexpr const char* kSource = "PulseAudio";
inline constexpr const char* kClientName = "NerixSDR";
// Every wait on the server is bounded, so a server that does not answer holds the UI thread no longer
// than this; one that did not answer in time is not waited for again until it answers a probe.
inline constexpr pa_usec_t kServerWaitMicroseconds = 500'000;

// Holds the main loop's lock, which every callback on its thread runs under.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// One connection to the server. A failed one stays failed; the system makes a new one.
class Connection {
public:
    // Raises kNoDriver with the server's reason when no server answers in time.
    static std::shared_ptr<Connection> open();

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pa_threaded_mainloop* loop() const noexcept { return loop_; }
    pa_context* context() const noexcept { return context_; }

    // A server seen not to answer (a stream that brings nothing): no wait is spent on it until it
    // answers a probe. Safe from any thread.
    void markUnanswered() noexcept { answering_.store(false, std::memory_order_release); }
    // Asks the server, from outside the lock, whether it is there; lastAnswer() moves when it answers.
    void ask() noexcept;
    int64_t lastAnswer() const noexcept { return lastAnswer_.load(std::memory_order_acquire); }

    // The rest need the lock.
    bool failed() const { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); }
    std::string reason() const { return pa_strerror(pa_context_errno(context_)); }
    // False while the server has not answered since it was last found silent; a probe is then on its way.
    bool answering();

    // Waits on the main loop (releasing its lock meanwhile) until done() holds; false when the server
    // took too long, or had not answered before.
    template <class Done> bool waitFor(Done done) {
        if (done()) return true;
        if (!answering()) return false;
        bool late = false;
        const auto expire = [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
            auto* self = static_cast<Connection*>(user);
            self->late_ = true;
            pa_threaded_mainloop_signal(self->loop_, 0);
        };
        late_ = false;
        pa_time_event* timer =
            pa_context_rttime_new(context_, pa_rtclock_now() + kServerWaitMicroseconds, expire, this);
        while (!done() && !(late = late_))
            pa_threaded_mainloop_wait(loop_);
        if (timer) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
        if (done()) return true;
        markUnanswered();
        probe();
        return false;
    }

    // Waits for an operation whose callback signals the loop; true when it completed.
    bool finish(pa_operation* operation);

    // Asks without waiting for the answer.
    static void send(pa_operation* operation) {
        if (operation) pa_operation_unref(operation);
    }

    static void signal(void* connection) {
        pa_threaded_mainloop_signal(static_cast<Connection*>(connection)->loop_, 0);
    }

    // Under the lock: a stream let go before the server answered its making. Only a stream the server has
    // made can be disconnected, and one forgotten here would be made all the same once the server answers,
    // and run until the connection closes; so it is kept until then, and ended.
    void adopt(pa_stream* stream);

private:
    Connection();

    void connect();

    // Under the lock: one question at a time, whose answer says the server is back.
    void probe();

    static void onOrphanState(pa_stream* stream, void* user);

    pa_threaded_mainloop* loop_;
    pa_context* context_ = nullptr;
    bool late_ = false;               // under the lock
    bool probing_ = false;            // under the lock
    std::vector<pa_stream*> orphans_; // under the lock
    std::atomic<bool> answering_{true};
    std::atomic<int64_t> lastAnswer_{0};
};

} // namespace sound
