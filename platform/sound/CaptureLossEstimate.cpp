// The capture's loss estimate: block ends against their places in the stream.
#include "platform/sound/CaptureLossEstimate.h"

#include <algorithm>
#include <cstdlib>

namespace sound {

void CaptureLossEstimate::start(int32_t framesPerBlock, int32_t sampleRate) noexcept {
    framesPerBlock_ = framesPerBlock;
    sampleRate_ = sampleRate;
    ended_ = 0;
    anyEnded_ = false;
    pacedLate_ = 0;
    stopped_ = false;
    keptWhole_ = false;
    gapAt_ = -1;
    lostPending_ = 0;
}

int64_t CaptureLossEstimate::blockEndMicroseconds(int64_t blocks) const noexcept {
    return blocks * framesPerBlock_ * 1'000'000 / std::max(sampleRate_, 1);
}

void CaptureLossEstimate::blockDropped() noexcept {
    ++ended_;
    if (ended_ == gapAt_) loseOnTheWay(gapBlocks_, true);
    ++lostPending_;
}

CaptureLossEstimate::BlockEnd CaptureLossEstimate::blockEnded(std::optional<int64_t> now) noexcept {
    ++ended_;
    if (ended_ == gapAt_) loseOnTheWay(gapBlocks_, true);
    BlockEnd end;
    if (now) {
        stamp(*now);
        end.dueAt = earliest_ + blockEndMicroseconds(ended_);
        end.paceEnd = usual_ + blockEndMicroseconds(ended_);
    }
    end.lostBefore = lostPending_;
    lostPending_ = 0;
    return end;
}

// Blocks the stream lost before the block ending now. Counted where they were lost, they reach the UI side
// with the block after them; the place moves on by them, or has moved already.
void CaptureLossEstimate::loseOnTheWay(int64_t blocks, bool movePlace) noexcept {
    if (movePlace) ended_ += blocks;
    lostPending_ += blocks;
    lostOnTheWay_.fetch_add(blocks, std::memory_order_relaxed);
    gapAt_ = -1;
}

// A block that ends late against its place in the stream (it waited on the server) is due when it would
// have ended on time.
void CaptureLossEstimate::stamp(int64_t now) noexcept {
    const int64_t block = blockEndMicroseconds(1);
    const int64_t lateness = now - blockEndMicroseconds(ended_);
    // Drift between the device's clock and this one moves the lateness slowly; the least lateness
    // follows it by creeping up 0.5 % of the time gone.
    constexpr int64_t kCreepDivisor = 200;
    if (!anyEnded_) {
        earliest_ = usual_ = lateness;
    } else {
        const int64_t since = now - lastEnd_;
        // No block came for a while: the program was stopped. A device that keeps what it captured keeps
        // no more than its queue holds, and lets go of what comes after it: those blocks are lost after the
        // ones it kept, which come first.
        constexpr int32_t kStopBlocks = 3;
        if (since > kStopBlocks * block && !stopped_ && gapAt_ < 0) {
            stopped_ = true;
            const int32_t hold = deviceHold_.load(std::memory_order_relaxed);
            // The blocks captured after this one, kept or let go; it is the first the device kept.
            const int64_t after = (lateness - usual_ + block / 2) / block;
            if (hold > 0 && after >= hold) {
                gapAt_ = ended_ + hold;
                gapBlocks_ = after - (hold - 1);
            }
            // What it keeps may be said a little long (see setDeviceHold); half of it is not.
            keptWhole_ = hold > 0 && after < hold / 2;
        }
        // Late blocks that come a block apart, each as late as the one before, are no backlog: the stream
        // lost data on the way (after a stop, what its device let go beyond what it said it keeps), and its
        // place has moved for good. After a stop, a block and a half of it is such a loss; otherwise it is
        // three, where a loaded machine's waits may be.
        const bool paced = since >= block / 2 && std::abs(lateness - lastLateness_) < block / 4;
        const bool late = stopped_ ? lateness - usual_ > block * 3 / 2 : lateness - earliest_ > 3 * block;
        pacedLate_ = paced && late ? pacedLate_ + 1 : 0;
        if (pacedLate_ >= 2) {
            // A loaded client thread may take what was kept a block at a time, and a server's latency may
            // grow over a stop: neither lost a block the device kept.
            if (!keptWhole_) loseOnTheWay((lateness - usual_ + block / 2) / block, false);
            earliest_ = usual_ = lateness;
            stopped_ = keptWhole_ = false;
        } else {
            if (paced && !late) {
                stopped_ = keptWhole_ = false;
                constexpr int64_t kUsualDivisor = 8;
                usual_ += (lateness - usual_) / kUsualDivisor;
            }
            // Drift creeps by the time of blocks: a stop of the program is no drift, and would hide a loss.
            constexpr int64_t kCreepSpanMicroseconds = 1'000'000;
            earliest_ =
                std::min(earliest_ + std::min(since, kCreepSpanMicroseconds) / kCreepDivisor, lateness);
        }
    }
    anyEnded_ = true;
    lastEnd_ = now;
    lastLateness_ = lateness;
}

} // namespace sound
