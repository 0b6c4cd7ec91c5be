// The streams a process holds on the run's sound server, as the server lists them (pactl), and the
// playback streams it makes, as the server's events tell them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/harness/Servers.h"

namespace e2e {

struct StreamCount {
    int capture = 0, playback = 0;
    int corked = 0; // how many of them the client has paused: told, not compared
    bool operator==(const StreamCount& o) const { return capture == o.capture && playback == o.playback; }
    // "2 capture + 1 playback (1 corked)", for messages.
    std::string text() const;
};

inline std::ostream& operator<<(std::ostream& out, const StreamCount& count) {
    return out << count.text();
}

// How many streams of each kind the process holds on the server; nullopt when they cannot be listed.
std::optional<StreamCount> streamsOf(pid_t pid);

// Waits within the bound until the process holds the streams wanted on the server (the server takes a
// stream a client ends away a moment later); the last count read.
std::optional<StreamCount> waitForStreams(pid_t pid, const StreamCount& wanted,
                                          std::chrono::milliseconds bound);

// From construction on, each playback stream made on the server, with the process that made it, asked of
// the server the moment it tells of the stream (the events pactl subscribe prints, taken on a connection of
// the harness's own). Raises HarnessError when the server's events cannot be had.
class PlaybackStreamWatch {
public:
    PlaybackStreamWatch();
    ~PlaybackStreamWatch();
    PlaybackStreamWatch(const PlaybackStreamWatch&) = delete;
    PlaybackStreamWatch& operator=(const PlaybackStreamWatch&) = delete;

    // The playback streams the process made so far.
    int madeBy(pid_t pid) const;
    // Those made and gone before the server could be asked whose they were.
    int unowned() const;
    // Every stream made so far, "#index by pid at seconds" (pid 0: unowned; seconds since construction),
    // for messages.
    std::string made() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace e2e
