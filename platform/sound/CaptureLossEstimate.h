// The capture's clock against its stream: when each block ended was due, and the blocks lost before it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace sound {

// The audio side's, but for start (the UI side's, while no device runs), the hold and the count lost on
// the way, which any thread may use.
class CaptureLossEstimate {
public:
    struct BlockEnd {
        int64_t dueAt = 0;      // when it would have ended had it come on time
        int64_t paceEnd = 0;    // when it ended at the usual pace
        int64_t lostBefore = 0; // blocks lost since the block kept before it
    };

    // UI side, while no device runs: a new stream of blocks of so many frames at this rate.
    void start(int32_t framesPerBlock, int32_t sampleRate) noexcept;

    // Audio side: a block ended that the ring had no room for; it counts lost before the next one kept.
    void blockDropped() noexcept;
    // Audio side: a block ended and is kept, at `now` on the backend's clock in microseconds. Without a
    // clock only the blocks lost before it are counted (a loss on the way is seen by its time only).
    BlockEnd blockEnded(std::optional<int64_t> now) noexcept;

    // By a device that keeps what it captured while this program did not take it, up to so many blocks,
    // and lets go of what comes after (a sound server's queue): after a stop of the program, the blocks it
    // let go count as lost after the ones it kept.
    void setDeviceHold(int32_t blocks) noexcept { deviceHold_.store(blocks, std::memory_order_relaxed); }
    int32_t deviceHold() const noexcept { return deviceHold_.load(std::memory_order_relaxed); }
    // Blocks the stream lost on the way (a server that held no more of what it captured while this program
    // did not run): foreseen from what the device keeps, or seen when the blocks after them come late for
    // good.
    int64_t lostOnTheWay() const noexcept { return lostOnTheWay_.load(std::memory_order_relaxed); }

private:
    void stamp(int64_t now) noexcept;
    void loseOnTheWay(int64_t blocks, bool movePlace) noexcept;
    int64_t blockEndMicroseconds(int64_t blocks) const noexcept;

    int32_t framesPerBlock_ = 0;
    int32_t sampleRate_ = 1;
    // Blocks ended since the start, and the least lateness seen of a block's end against its place in the
    // stream (creeping up with the device's drift), both in the device's time.
    int64_t ended_ = 0;
    int64_t earliest_ = 0;
    int64_t lastEnd_ = 0;
    bool anyEnded_ = false;
    int32_t pacedLate_ = 0;
    int64_t lastLateness_ = 0;
    // How late on-time blocks usually end, a mean over the last few: what a block lost on the way is
    // counted against, where the least lateness would count a loaded machine's usual wait as a loss.
    int64_t usual_ = 0;
    bool stopped_ = false; // a stop was seen, and blocks have not come on time since
    // The stop lay well within what the device said it keeps: nothing of it was lost, and blocks late for
    // good after it are the device's latency grown, not a loss.
    bool keptWhole_ = false;
    // Where the blocks a device let go after a stop end (the count of blocks ended), and how many.
    int64_t gapAt_ = -1;
    int64_t gapBlocks_ = 0;
    int64_t lostPending_ = 0;             // lost since the last block kept
    std::atomic<int32_t> deviceHold_{-1}; // what the device keeps; -1 while it has not told
    std::atomic<int64_t> lostOnTheWay_{0};
};

} // namespace sound
