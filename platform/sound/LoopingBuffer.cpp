// The looping buffer shared by the real and the simulated backend.
#include "platform/sound/LoopingBuffer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/runtime/RuntimeError.h"

namespace sound {

namespace {
constexpr const char* kSource = "SoundBuffer";
}

void validateDesc(const BufferDesc& desc) {
    const WaveFormat& f = desc.format;
    const bool ok = f.formatTag == 1 && (f.channels == 1 || f.channels == 2) && f.bitsPerSample == 16 &&
                    f.blockAlign == f.channels * 2 && f.samplesPerSec > 0 && desc.bufferBytes > 0 &&
                    desc.bufferBytes % f.blockAlign == 0;
    if (!ok) runtime::raise(err::kInvalidParam, kSource);
}

LoopingBuffer::LoopingBuffer(Direction direction, const BufferDesc& desc, NotificationHub& hub,
                             std::unique_ptr<DeviceStream> stream, int32_t ringBlocks)
    : direction_(direction), desc_(desc), hub_(hub), stream_(std::move(stream)),
      ringBlocks_(std::max(ringBlocks, 1)) {
    validateDesc(desc);
    memory_.assign(static_cast<size_t>(desc.bufferBytes / 2), 0);
    hub_.attach(this);
}

LoopingBuffer::~LoopingBuffer() {
    if (started_) stream_->stop();
    disableDevice();
    if (opened_) stream_->close();
    hub_.detach(this);
}

void LoopingBuffer::SetNotificationPositions(std::span<const NotifyPosition> positions) {
    if (started_) runtime::raise(err::kInvalidCall, kSource);
    const auto count = static_cast<int32_t>(positions.size());
    if (count < 1 || desc_.bufferBytes % count != 0) runtime::raise(err::kInvalidParam, kSource);
    const int32_t blockBytes = desc_.bufferBytes / count;
    if (blockBytes % desc_.format.blockAlign != 0) runtime::raise(err::kInvalidParam, kSource);
    for (int32_t i = 0; i < count; ++i) {
        if (positions[static_cast<size_t>(i)].offset != (i + 1) * blockBytes - 1)
            runtime::raise(err::kInvalidParam, kSource);
    }
    if (opened_) {
        stream_->close();
        opened_ = false;
    }
    events_.clear();
    for (const auto& p : positions)
        events_.push_back(p.eventId);
    blockSamples_ = blockBytes / 2;
    ring_.reset();
    // Opened first, so that a device that keeps what the program did not take has told how much.
    stream_->open(*this, framesPerBlock());
    opened_ = true;
    // Playback's ring holds the buffer's own blocks and as many handed ahead as a capture ring holds. A
    // capture ring holds all the device keeps as well: after a stop of the program a server hands its whole
    // queue over at once, and a block with no room would be lost although it came.
    const int32_t hold = std::clamp(loss_.deviceHold(), 0, kMostRingBlocks);
    const int32_t capacity = direction_ == Direction::Capture ? ringBlocks_ + hold : count + ringBlocks_;
    ring_ = std::make_unique<BlockRing>(capacity, blockSamples_);
    silence_.assign(static_cast<size_t>(blockSamples_), 0);
    dueAt_.assign(static_cast<size_t>(capacity), 0);
    paceEnd_.assign(static_cast<size_t>(capacity), 0);
    lostBefore_.assign(static_cast<size_t>(capacity), 0);
    pacer_.open(capacity, blockEndMicroseconds(1));
    cursor_ = 0;
}

void LoopingBuffer::Start(int32_t) {
    if (started_) return;
    if (!opened_) runtime::raise(err::kInvalidCall, kSource);
    ring_->clear();
    fill_ = 0;
    fillSlot_ = nullptr;
    playSlot_ = nullptr;
    dropping_ = false;
    queueFill_ = 0;
    loss_.start(framesPerBlock(), sampleRate());
    committed_ = 0;
    taken_ = 0;
    consumedSeen_ = consumed_.load(std::memory_order_acquire);
    handed_.store(consumedSeen_, std::memory_order_release);
    owed_.store(0);
    deviceHeld_.store(-1);
    windowBlocks_ = 0;
    windowPeak_ = 0;
    steadyPeak_ = -1;
    lastPeak_ = -1;
    stallWindows_ = 0;
    stallPeak_ = 0;
    afterLate_ = false;
    inHole_ = false;
    pacer_.start();
    if (direction_ == Direction::Playback) {
        pushCursor_ = cursor_;
        for (size_t i = 0; i < events_.size(); ++i)
            pushMemoryBlock();
    }
    enabled_.store(true);
    try {
        stream_->start();
    } catch (...) {
        disableDevice();
        throw;
    }
    started_ = true;
}

void LoopingBuffer::disableDevice() noexcept {
    enabled_.store(false);
    while (inDevice_.load())
        std::this_thread::yield();
}

void LoopingBuffer::Stop() {
    if (!started_) return;
    stream_->stop();
    disableDevice();
    started_ = false;
    if (direction_ == Direction::Playback) {
        // Blocks the device finished before the stop still move the position; their notifications lapse.
        const int64_t consumed = consumed_.load(std::memory_order_acquire);
        const auto blocks = static_cast<int64_t>(events_.size());
        cursor_ = static_cast<int32_t>((cursor_ + (consumed - consumedSeen_)) % blocks);
        consumedSeen_ = consumed;
    }
    ring_->clear();
}

int32_t LoopingBuffer::GetStatus() {
    if (stream_->lost()) return kStatusLost;
    return started_ || stream_->stuck() ? kStatusRunning : 0;
}

int32_t LoopingBuffer::checkedSampleRange(int32_t offset, int32_t bytes, size_t arraySize) const {
    const bool ok = offset >= 0 && bytes >= 0 && offset % 2 == 0 && bytes % 2 == 0 &&
                    static_cast<int64_t>(offset) + bytes <= desc_.bufferBytes &&
                    static_cast<size_t>(bytes / 2) <= arraySize;
    if (!ok) runtime::raise(runtime::err::kSubscriptOutOfRange, kSource);
    return offset / 2;
}

void LoopingBuffer::ReadBuffer(int32_t offset, int32_t bytes, std::span<int16_t> destination) {
    const int32_t first = checkedSampleRange(offset, bytes, destination.size());
    std::copy_n(memory_.begin() + first, bytes / 2, destination.begin());
}

void LoopingBuffer::WriteBuffer(int32_t offset, int32_t bytes, std::span<const int16_t> source) {
    const int32_t first = checkedSampleRange(offset, bytes, source.size());
    std::copy_n(source.begin(), bytes / 2, memory_.begin() + first);
}

void LoopingBuffer::setAheadBlocks(int32_t blocks) {
    if (direction_ != Direction::Playback || blocks < 0) runtime::raise(err::kInvalidCall, kSource);
    aheadBlocks_ = blocks;
}

int32_t LoopingBuffer::steadyLevel() const noexcept {
    return steadyPeak_ >= 0 ? steadyPeak_ : depth() - 1;
}

int32_t LoopingBuffer::depth() const noexcept {
    return static_cast<int32_t>(events_.size()) + aheadBlocks_;
}

void LoopingBuffer::WriteAhead(std::span<const int16_t> block, int64_t lateMicroseconds) {
    if (direction_ != Direction::Playback) runtime::raise(err::kInvalidCall, kSource);
    if (block.size() < static_cast<size_t>(blockSamples_) || blockSamples_ == 0)
        runtime::raise(runtime::err::kSubscriptOutOfRange, kSource);
    if (!started_) return;
    if (live()) {
        // A block made more than half a block late is one the stall held up; its place may have been played
        // as silence already. One made on time ends what is owed: blocks the capture let go never come.
        const bool late = lateMicroseconds > blockEndMicroseconds(1) / 2;
        if (owed_.load(std::memory_order_relaxed) > 0) inHole_ = true;
        if (!late) {
            owed_.store(0, std::memory_order_relaxed);
        } else {
            int64_t owed = owed_.load(std::memory_order_relaxed);
            while (owed > 0 && !owed_.compare_exchange_weak(owed, owed - 1, std::memory_order_relaxed)) {
            }
            if (owed > 0) {
                ++aheadDropped_;
                return;
            }
        }
        int32_t level = queuedBlocks();
        // Phase decides whether a block that comes on time finds depth - 1 or depth before it; more than
        // that means the capture's clock runs ahead of the device's.
        if (level > depth()) {
            ++aheadDropped_;
            return;
        }
        if (inHole_) {
            inHole_ = false;
            level = fillHole(level, lateMicroseconds);
        }
        if (late) {
            // The window of on-time blocks starts again after the stall. Only a stall longer than the
            // cushion can have cost blocks: after a shorter one a window that held less than before is the
            // device's bursts falling otherwise, and silence put in for it would be heard as a gap.
            if (lateMicroseconds >= blockEndMicroseconds(depth() - 1)) {
                stallWindows_ = 2;
                stallPeak_ = 0;
            }
            windowBlocks_ = 0;
            windowPeak_ = 0;
            afterLate_ = true;
        } else if (afterLate_) {
            // The blocks made up at once filled the ring before the device took its share: the first on
            // time after them finds more than steady receiving leaves.
            afterLate_ = false;
        } else {
            takeUpShortfall(level);
        }
    }
    if (!pushAhead(block.data())) ++aheadDropped_;
}

// A window of on-time blocks says how deep the buffer is by the most it held when one came: a device taking
// blocks in bursts and the UI thread's own phase leave it short for a moment only. Two blocks short of its
// depth throughout, the capture's clock runs behind; short of what it held before a stall, the stall took
// blocks from it (a server whose position ran on through it drops what came for the time it played
// silence). Silence brings it back before the cushion against a late UI thread is gone, and never above
// what it held.
void LoopingBuffer::takeUpShortfall(int32_t level) {
    windowPeak_ = std::max(windowPeak_, level);
    if (++windowBlocks_ < kDriftBlocks) return;
    const int32_t driftTarget = windowPeak_ < depth() - 2 ? depth() - 1 : 0;
    int32_t missing = driftTarget - windowPeak_;
    if (stallWindows_ > 0) {
        // The device's phase may keep one window from its fullest: only what every window after the stall
        // lacked was lost.
        stallPeak_ = std::max(stallPeak_, windowPeak_);
        if (--stallWindows_ == 0) missing = std::max(missing, steadyLevel() - stallPeak_);
    } else if (driftTarget == 0) {
        // A phase that comes now and then reaches one window's peak and not the next: what two windows in a
        // row reached is what a stall is measured against.
        steadyPeak_ = lastPeak_ >= 0 ? std::min(lastPeak_, windowPeak_) : windowPeak_;
        lastPeak_ = windowPeak_;
    }
    for (; missing > 0 && pushAhead(silence_.data()); --missing)
        ++aheadFilled_;
    windowBlocks_ = 0;
    windowPeak_ = 0;
}

// The first block put in after places were played as silence for want of one: all the device holds ahead of
// it is that silence. Blocks that never came (the capture lost them, or the device let go of what it was
// handed for time it had already played) leave the buffer short; silence put in now is heard inside the
// stall's own hole, where a window later it would be a second one. It fills to the least that a block this
// late finds in steady receiving, so the delay never grows, and what it held before the hole is no longer
// the windows' measure: blocks let go before it are counted in the device's level already.
int32_t LoopingBuffer::fillHole(int32_t level, int64_t lateMicroseconds) {
    stallWindows_ = 0;
    const int64_t block = std::max<int64_t>(blockEndMicroseconds(1), 1);
    const int64_t late = std::max<int64_t>(lateMicroseconds, 0);
    const int64_t lateBlocks = late / block + (late % block >= block / 2 ? 1 : 0);
    const int64_t target = steadyLevel() - 1 - lateBlocks;
    for (; level < target && pushAhead(silence_.data()); ++level)
        ++aheadFilled_;
    return level;
}

bool LoopingBuffer::pushAhead(const int16_t* block) {
    int16_t* slot = ring_->beginWrite();
    if (!slot) return false;
    std::copy_n(block, blockSamples_, slot);
    ring_->commitWrite();
    return true;
}

void LoopingBuffer::setLive(bool live) {
    if (direction_ != Direction::Playback) runtime::raise(err::kInvalidCall, kSource);
    if (live_.exchange(live) != live) stream_->setLive(live);
}

void LoopingBuffer::SetVolume(int32_t volume) {
    if (direction_ != Direction::Playback) runtime::raise(err::kInvalidCall, kSource);
    if (volume < kVolumeMin || volume > kVolumeMax) runtime::raise(err::kInvalidParam, kSource);
    // The lowest volume is silence, as the engine's "−10000 is silence" expects.
    const float gain = volume <= kVolumeMin ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
    gain_.store(gain, std::memory_order_relaxed);
}

void LoopingBuffer::deviceCapture(const int16_t* frames, int32_t count) noexcept {
    inDevice_.store(true);
    if (!enabled_.load()) {
        inDevice_.store(false);
        return;
    }
    int32_t samples = count * channels();
    while (samples > 0) {
        if (fill_ == 0) {
            fillSlot_ = ring_->beginWrite();
            dropping_ = fillSlot_ == nullptr;
        }
        const int32_t n = std::min(samples, blockSamples_ - fill_);
        if (!dropping_) {
            if (frames)
                std::copy_n(frames, n, fillSlot_ + fill_);
            else
                std::fill_n(fillSlot_ + fill_, n, int16_t{0});
        }
        if (frames) frames += n;
        fill_ += n;
        samples -= n;
        if (fill_ == blockSamples_) {
            fill_ = 0;
            if (dropping_) {
                loss_.blockDropped();
                dropped_.fetch_add(1, std::memory_order_relaxed);
            } else {
                const CaptureLossEstimate::BlockEnd end =
                    loss_.blockEnded(hub_.clocked() ? std::optional<int64_t>(hub_.now()) : std::nullopt);
                // Slots go round in the same order on both sides: this block is the one the UI side takes
                // as its committed_-th.
                const auto slot = static_cast<size_t>(committed_ % ring_->capacity());
                dueAt_[slot] = end.dueAt;
                paceEnd_[slot] = end.paceEnd;
                lostBefore_[slot] = end.lostBefore;
                ring_->commitWrite();
                ++committed_;
                hub_.wake();
            }
        }
    }
    inDevice_.store(false);
}

int64_t LoopingBuffer::blockEndMicroseconds(int64_t blocks) const noexcept {
    return blocks * framesPerBlock() * 1'000'000 / std::max(sampleRate(), 1);
}

int32_t LoopingBuffer::devicePlay(int16_t* out, int32_t count, Shortfall shortfall) noexcept {
    int32_t samples = count * channels();
    inDevice_.store(true);
    if (!enabled_.load()) {
        inDevice_.store(false);
        std::fill_n(out, std::max(samples, 0), int16_t{0});
        return count;
    }
    const int32_t asked = samples;
    bool gave = false; // of the ring's blocks
    while (samples > 0) {
        if (fill_ == 0) {
            playSlot_ = ring_->beginRead();
            const bool wait =
                shortfall == Shortfall::Wait || (shortfall == Shortfall::SilenceUntilABlock && gave);
            if (!playSlot_ && wait) break;
            dropping_ = playSlot_ == nullptr;
            // Owed from the moment the place is given to silence: a block that comes while it plays is late.
            if (dropping_ && live()) owed_.fetch_add(1, std::memory_order_relaxed);
        }
        const int32_t n = std::min(samples, blockSamples_ - fill_);
        if (dropping_) {
            std::fill_n(out, n, int16_t{0});
        } else {
            gave = true;
            const float gain = gain_.load(std::memory_order_relaxed);
            const int16_t* in = playSlot_ + fill_;
            if (gain == 1.0f) {
                std::copy_n(in, n, out);
            } else {
                for (int32_t k = 0; k < n; ++k)
                    out[k] = static_cast<int16_t>(std::lrint(in[k] * gain));
            }
        }
        out += n;
        fill_ += n;
        samples -= n;
        if (fill_ == blockSamples_) {
            fill_ = 0;
            if (dropping_) {
                underruns_.fetch_add(1, std::memory_order_relaxed);
                // Not live, the silence only stretches the time: the blocks to come are all played.
                if (!live()) continue;
            } else {
                ring_->endRead();
            }
            handed_.fetch_add(1, std::memory_order_release);
            if (queueFill_ > 0) {
                --queueFill_;
            } else {
                stampPlayed(false);
                consumed_.fetch_add(1, std::memory_order_release);
                // The capture buffer wakes the UI thread every block, and that delivery takes this
                // block end along; a wake of its own, which costs as much as the block's work, is
                // spent only on a ring about to run dry.
                if (queuedBlocks() <= 1) hub_.wake();
            }
        }
    }
    inDevice_.store(false);
    return (asked - samples) / channels();
}

void LoopingBuffer::deviceQueueRanDry() noexcept {
    const int64_t held = handed_.load(std::memory_order_acquire) - consumed_.load(std::memory_order_acquire);
    if (held <= 0) return;
    for (int64_t i = 0; i < held; ++i) {
        stampPlayed(true);
        consumed_.fetch_add(1, std::memory_order_release);
    }
    queueFill_ = static_cast<int32_t>(held);
    hub_.wake();
}

// Audio side, before the count of blocks played moves on.
void LoopingBuffer::stampPlayed(bool past) noexcept {
    if (hub_.clocked()) pacer_.played(hub_.now(), consumed_.load(std::memory_order_relaxed), past);
}

int32_t LoopingBuffer::queuedBlocks() const noexcept {
    if (const int32_t held = deviceHeld_.load(std::memory_order_relaxed); held >= 0)
        return ring_->size() + held;
    const int64_t inDevice =
        handed_.load(std::memory_order_acquire) - consumed_.load(std::memory_order_acquire);
    return ring_->size() + static_cast<int32_t>(std::max<int64_t>(inDevice, 0));
}

void LoopingBuffer::pushMemoryBlock() {
    pushAhead(memory_.data() + static_cast<ptrdiff_t>(pushCursor_) * blockSamples_);
    pushCursor_ = (pushCursor_ + 1) % static_cast<int32_t>(events_.size());
}

std::optional<int32_t> LoopingBuffer::takeNotification() {
    if (!started_) return std::nullopt;
    const auto blocks = static_cast<int32_t>(events_.size());
    if (direction_ == Direction::Capture) {
        const int16_t* block = ring_->beginRead();
        if (!block) return std::nullopt;
        const auto slot = static_cast<size_t>(taken_++ % ring_->capacity());
        const int64_t due = dueAt_[slot];
        lostTaken_ += lostBefore_[slot];
        late_ = hub_.clocked() ? std::max<int64_t>(hub_.now() - due, 0) : 0;
        takenEnd_ = hub_.clocked() ? paceEnd_[slot] : 0;
        std::copy_n(block, blockSamples_, memory_.begin() + static_cast<ptrdiff_t>(cursor_) * blockSamples_);
        ring_->endRead();
    } else {
        const int64_t consumed = consumed_.load(std::memory_order_acquire);
        if (consumedSeen_ == consumed || (hub_.clocked() && !pacer_.due(hub_.now(), consumedSeen_, consumed)))
            return std::nullopt;
        ++consumedSeen_;
    }
    const int32_t eventId = events_[static_cast<size_t>(cursor_)];
    cursor_ = (cursor_ + 1) % blocks;
    return eventId;
}

void PrimaryBuffer::SetNotificationPositions(std::span<const NotifyPosition>) {
    runtime::raise(err::kInvalidCall, "PrimaryBuffer");
}
void PrimaryBuffer::Start(int32_t) {
    runtime::raise(err::kInvalidCall, "PrimaryBuffer");
}
void PrimaryBuffer::ReadBuffer(int32_t, int32_t, std::span<int16_t>) {
    runtime::raise(err::kInvalidCall, "PrimaryBuffer");
}
void PrimaryBuffer::WriteBuffer(int32_t, int32_t, std::span<const int16_t>) {
    runtime::raise(err::kInvalidCall, "PrimaryBuffer");
}
void PrimaryBuffer::WriteAhead(std::span<const int16_t>, int64_t) {
    runtime::raise(err::kInvalidCall, "PrimaryBuffer");
}

} // namespace sound
