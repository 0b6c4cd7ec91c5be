// Notification events and their delivery to event sinks on the UI thread, shared by every backend.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/sound/SoundSystem.h"

namespace sound {

class LoopingBuffer;

// Wakes the UI thread from an audio thread; must not block or allocate.
class Waker {
public:
    virtual ~Waker() = default;
    virtual void wake() noexcept = 0;
};

class NotificationHub {
public:
    // The monotonic clock of the backend, in microseconds; safe from any thread, no allocation.
    using Clock = std::function<int64_t()>;

    // What a real backend's UI thread delivers a pass: two rounds take a block of each direction and find
    // whether more wait; a backlog goes on after the event loop's next turn.
    static constexpr int32_t kRoundsPerPass = 2;

    explicit NotificationHub(Waker* waker = nullptr, Clock clock = {})
        : waker_(waker), clock_(std::move(clock)) {}
    NotificationHub(const NotificationHub&) = delete;
    NotificationHub& operator=(const NotificationHub&) = delete;

    int32_t createEvent(EventSink& sink);
    void destroyEvent(int32_t eventId);

    void attach(LoopingBuffer* buffer);
    void detach(LoopingBuffer* buffer) noexcept;
    const std::vector<LoopingBuffer*>& buffers() const noexcept { return buffers_; }

    // UI thread: hands pending block ends to their sinks, one per buffer in turn, so capture and playback
    // stay interleaved, for at most so many rounds; true when the rounds ran out with block ends left, for
    // the caller to let its event loop run (a recording's disk, the display) before the rest: a backlog
    // handed over in one pass starved every timer. Re-entrant: a sink that pumps the message loop may
    // deliver the next.
    bool deliver(int32_t rounds = std::numeric_limits<int32_t>::max());

    void wake() noexcept {
        if (waker_) waker_->wake();
    }
    // Whether there is a clock, and its time (0 without one).
    bool clocked() const noexcept { return static_cast<bool>(clock_); }
    int64_t now() const { return clock_ ? clock_() : 0; }

    // UI thread: an event signalled by the backend's own timer.
    void signal(int32_t eventId) { dispatch(eventId); }

    // Notifications whose sink raised; the error cannot cross the message loop.
    int64_t callbackErrors() const noexcept { return callbackErrors_; }

private:
    void dispatch(int32_t eventId);

    Waker* waker_;
    Clock clock_;
    std::vector<std::pair<int32_t, EventSink*>> events_;
    std::vector<LoopingBuffer*> buffers_;
    int32_t nextEvent_ = 1;
    int64_t callbackErrors_ = 0;
};

} // namespace sound
