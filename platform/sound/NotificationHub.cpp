// Notification events and their delivery on the UI thread.
#include "platform/sound/NotificationHub.h"

#include <algorithm>
#include <exception>

#include "platform/sound/LoopingBuffer.h"

namespace sound {

// Ids start at 1 and only grow, so a destroyed event's id is never handed out again; a buffer
// still holding that id finds no sink in dispatch and its end is skipped.
int32_t NotificationHub::createEvent(EventSink& sink) {
    const int32_t id = nextEvent_++;
    events_.emplace_back(id, &sink);
    return id;
}

void NotificationHub::destroyEvent(int32_t eventId) {
    std::erase_if(events_, [eventId](const auto& e) { return e.first == eventId; });
}

void NotificationHub::attach(LoopingBuffer* buffer) {
    buffers_.push_back(buffer);
}

void NotificationHub::detach(LoopingBuffer* buffer) noexcept {
    std::erase(buffers_, buffer);
}

// Each round asks every attached buffer for one block end, and a round in which none had one
// returns false at once; true only says the last round still found an end, e.g. two rounds with
// five ends waiting on one buffer dispatch two and return true.
bool NotificationHub::deliver(int32_t rounds) {
    for (int32_t round = 0; round < rounds; ++round) {
        bool any = false;
        // By index: a sink may release buffers while it runs.
        for (size_t i = 0; i < buffers_.size(); ++i) {
            const auto eventId = buffers_[i]->takeNotification();
            if (!eventId) continue;
            any = true;
            dispatch(*eventId);
        }
        if (!any) return false;
    }
    return true;
}

void NotificationHub::dispatch(int32_t eventId) {
    const auto it =
        std::find_if(events_.begin(), events_.end(), [eventId](const auto& e) { return e.first == eventId; });
    if (it == events_.end()) return;
    // A sink's std::exception is counted rather than passed on, so the remaining buffers of the
    // round still get their ends; other thrown types are not caught here.
    try {
        EventSink* sink = it->second;
        sink->DXCallback(eventId);
    } catch (const std::exception&) {
        ++callbackErrors_;
    }
}

} // namespace sound
