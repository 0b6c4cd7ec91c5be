// When each played block's end is told the UI thread: a block apart, however the device takes them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace sound {

// The audio side stamps each block end before the count of blocks played moves on past it; the UI side
// reads the stamp of a block it has seen counted, so the count's release and acquire order the two.
class PlayedEndPacer {
public:
    // UI side, while no device plays: room for the ends of so many blocks played and not yet told.
    void open(int32_t slots, int64_t blockMicroseconds);
    // UI side, while no device plays: a new run of blocks.
    void start() noexcept;

    // Audio side, before the count of blocks played moves on from `count`: a device that takes blocks in
    // bursts (a server asks for what its queue lacks) plays them one after another, so their ends are told
    // a block apart, and the UI thread's work of each (a display frame) is not merged into one. Blocks
    // played already (`past`: a queue that ran dry) end now.
    void played(int64_t now, int64_t count, bool past) noexcept;
    // UI side: whether the end of block `seen` is to be told now, `count` having been played. One that is
    // due with the end just told waits for the UI thread's next pass, unless it is a block overdue; more
    // than the slots hold is a backlog, told at once.
    bool due(int64_t now, int64_t seen, int64_t count);

private:
    int64_t block_ = 0;
    // By the count of blocks played; written before that count moves on.
    std::unique_ptr<std::atomic<int64_t>[]> endDue_;
    int64_t endDueSize_ = 0;
    int64_t playedDue_ = 0;   // audio side: the last block end's
    int64_t lastEndTold_ = 0; // UI side
};

} // namespace sound
