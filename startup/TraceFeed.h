// Lines that another thread writes for the trace log (Hamlib's debug output, written on the tuning
// thread), handed to the UI thread's log a few at a time, so a burst of them never holds up the window.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/runtime/PostQueue.h"

namespace startup {

// Made as a shared object: what writes lines and the work it posts keep it, so a thread that goes on
// writing after the program's objects have gone writes into a closed feed, not into freed memory.
class TraceFeed : public std::enable_shared_from_this<TraceFeed> {
public:
    // The UI thread's log, and whether it takes lines now (asked on the UI thread; while it says no,
    // lines are dropped there).
    using Log = std::function<void(const std::string& line)>;
    using Tracing = std::function<bool()>;

    // At most this many lines reach the log between two turns of the event loop.
    static constexpr std::size_t kLinesPerTurn = 20;

    TraceFeed(runtime::PostQueue& ui, Log log, Tracing tracing);

    // Any thread.
    void add(std::string line);
    // UI thread, before the queue goes: lines still waiting and any added later are dropped.
    void close();

private:
    // UI thread: a turn's lines to the log, and another turn asked for while lines wait.
    void flush();

    runtime::PostQueue& ui_;
    Log log_;
    Tracing tracing_;
    std::mutex mutex_;
    std::deque<std::string> lines_;
    bool flushPosted_ = false;
    bool closed_ = false;
};

} // namespace startup
