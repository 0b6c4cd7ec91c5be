// The trace log's feed from other threads.
#include "startup/TraceFeed.h"

#include <utility>
#include <vector>

namespace startup {

TraceFeed::TraceFeed(runtime::PostQueue& ui, Log log, Tracing tracing)
    : ui_(ui), log_(std::move(log)), tracing_(std::move(tracing)) {}

// Only the first line after a flush posts a flush; later lines just join the queue. The posted
// work holds shared_from_this, so the feed lives until that work runs.
void TraceFeed::add(std::string line) {
    const std::lock_guard lock(mutex_);
    if (closed_) return;
    lines_.push_back(std::move(line));
    if (flushPosted_) return;
    flushPosted_ = true;
    ui_.post([self = shared_from_this()] { self->flush(); });
}

void TraceFeed::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    lines_.clear();
}

// Lines are moved out under the lock, but log_ is called after the lock is released. While
// tracing_ says no, the whole queue is dropped in one turn. Worked example: 45 waiting lines reach
// the log as 20, 20 and 5 over three turns.
void TraceFeed::flush() {
    std::vector<std::string> turn;
    {
        const std::lock_guard lock(mutex_);
        if (closed_) return;
        const bool dropping = !tracing_();
        while (!lines_.empty() && (dropping || turn.size() < kLinesPerTurn)) {
            if (!dropping) turn.push_back(std::move(lines_.front()));
            lines_.pop_front();
        }
        // The rest waits for the next turn, after the input that came meanwhile.
        flushPosted_ = !lines_.empty();
        if (flushPosted_) ui_.post([self = shared_from_this()] { self->flush(); });
    }
    for (const std::string& line : turn)
        log_(line);
}

} // namespace startup
