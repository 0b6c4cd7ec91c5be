// The looping capture or playback buffer every backend shares: block memory and notifications on the
// UI thread, whole-block rings towards the device's audio thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/BlockRing.h"
#include "platform/sound/CaptureLossEstimate.h"
#include "platform/sound/NotificationHub.h"
#include "platform/sound/PlayedEndPacer.h"
#include "platform/sound/SoundSystem.h"

namespace sound {

class LoopingBuffer;

enum class Direction { Capture, Playback };

// A backend's device stream for one buffer. Its audio thread (or the simulator's clock) calls the
// buffer's deviceCapture or devicePlay between start and stop.
class DeviceStream {
public:
    virtual ~DeviceStream() = default;
    // Opens the device for blocks of the given frames; raises runtime::RuntimeError when it cannot.
    virtual void open(LoopingBuffer& buffer, int32_t framesPerBlock) = 0;
    virtual void close() noexcept = 0;
    virtual void start() = 0;
    // Returns once the audio thread no longer touches the buffer.
    virtual void stop() noexcept = 0;
    // A device whose status still reads running after it stopped (the simulator's stuck status).
    virtual bool stuck() const noexcept { return false; }
    // The device failed; its thread rests until close. Safe from any thread.
    virtual bool lost() const noexcept { return false; }
    // Why, once lost() is true.
    virtual std::string lossReason() const { return {}; }
    // Playback: whether late blocks are let go (the buffer's setLive).
    virtual void setLive(bool live) noexcept { (void)live; }
};

class LoopingBuffer final : public SoundBuffer {
public:
    // Capture rings hold this many blocks by default: deeper than the engine's buffers, so the UI
    // thread may stall for about two thirds of a second at 2048 frames and 48 kHz without a loss.
    static constexpr int32_t kDefaultRingBlocks = 16;
    // A capture ring takes what its device keeps (setDeviceHold) beside them, up to this many blocks.
    static constexpr int32_t kMostRingBlocks = 4096;

    LoopingBuffer(Direction direction, const BufferDesc& desc, NotificationHub& hub,
                  std::unique_ptr<DeviceStream> stream, int32_t ringBlocks = kDefaultRingBlocks);
    ~LoopingBuffer() override;
    LoopingBuffer(const LoopingBuffer&) = delete;
    LoopingBuffer& operator=(const LoopingBuffer&) = delete;

    void SetNotificationPositions(std::span<const NotifyPosition> positions) override;
    void Start(int32_t flagsValue) override;
    void Stop() override;
    int32_t GetStatus() override;
    void ReadBuffer(int32_t offset, int32_t bytes, std::span<int16_t> destination) override;
    void WriteBuffer(int32_t offset, int32_t bytes, std::span<const int16_t> source) override;
    void SetVolume(int32_t volume) override;
    int64_t lostBlocks() const noexcept override { return droppedBlocks() + underrunBlocks(); }
    int64_t lateMicroseconds() const noexcept override { return late_; }
    int64_t endedMicroseconds() const noexcept override { return takenEnd_; }
    int64_t lostBeforeTaken() const noexcept override { return lostTaken_; }
    void WriteAhead(std::span<const int16_t> block, int64_t lateMicroseconds) override;
    void setAheadBlocks(int32_t blocks) override;
    void setLive(bool live) override;
    bool live() const noexcept { return live_.load(std::memory_order_relaxed); }
    std::string lossReason() const override {
        return stream_->lost() ? stream_->lossReason() : std::string();
    }

    // Audio side: whole interleaved frames. A block the ring cannot give when the device asks is played as
    // silence; live, it still ends where it would have: the device's position moves on with its clock, as
    // a looping buffer's does, and the block that comes late for that place is let go, so a late UI thread
    // never makes what follows sound later. A device with a queue of its own may ask to wait instead while
    // the queue still holds enough: playing stops at the next block the ring cannot give, and the frames
    // given are returned.
    enum class Shortfall {
        Silence, // every frame asked for is given
        Wait,    // the device's queue still holds enough
        // The device's queue ran dry: silence only while nothing of the ring's has been given, as a device
        // that plays on without us would; after a block, playing stops. Catching up after a stall, the UI
        // thread hands the blocks it missed over a moment apart, and silence behind the first would hold
        // back those that follow: a second hole heard after the stall's own.
        SilenceUntilABlock,
    };
    void deviceCapture(const int16_t* frames, int32_t count) noexcept;
    int32_t devicePlay(int16_t* out, int32_t count, Shortfall shortfall = Shortfall::Silence) noexcept;
    // Audio side, by a device that queues ahead of what it plays (a sound server), before it asks for its
    // first frames after a start: that many whole blocks it takes next fill its queue, and from then on a
    // block ends each time it has taken one more, that is played one. The blocks it holds are part of the
    // depth the buffer keeps, beside those in the ring.
    void setDeviceQueue(int32_t blocks) noexcept { queueFill_ = std::max(blocks, 0); }
    // Audio side: the device's queue ran dry, so the blocks it held have been played; the next blocks it
    // takes fill it again.
    void deviceQueueRanDry() noexcept;
    // Audio side, by a device that can tell how many blocks it holds ahead of what is heard (a server's
    // latency, which need not be what was asked of it): the depth the buffer keeps counts those instead of
    // the blocks handed and not yet seen played.
    void setDeviceHeld(int32_t blocks) noexcept { deviceHeld_.store(blocks, std::memory_order_relaxed); }
    // Capture, by a device that keeps what it captured while this program did not take it, up to so many
    // blocks (CaptureLossEstimate::setDeviceHold). Told when the stream opens, it sizes the ring.
    void setDeviceHold(int32_t blocks) noexcept { loss_.setDeviceHold(blocks); }

    // UI side: moves one block between ring and buffer and returns the event of the block that ended.
    // Played blocks end as they are heard, a block apart, however the device takes them: one that is due
    // with the end just told waits for the UI thread's next pass, unless it is a block overdue.
    std::optional<int32_t> takeNotification();

    Direction direction() const noexcept { return direction_; }
    int32_t channels() const noexcept { return desc_.format.channels; }
    int32_t sampleRate() const noexcept { return desc_.format.samplesPerSec; }
    int32_t framesPerBlock() const noexcept { return blockSamples_ / channels(); }
    bool running() const noexcept { return started_; }
    // Whole blocks lost because the UI thread did not keep up: captured blocks with no room in the
    // ring or lost on the way to it, and playback blocks played as silence because the ring ran dry.
    int64_t droppedBlocks() const noexcept {
        return dropped_.load(std::memory_order_relaxed) + loss_.lostOnTheWay();
    }
    int64_t underrunBlocks() const noexcept { return underruns_.load(std::memory_order_relaxed); }
    // Playback: blocks handed ahead and let go, because their place had been played as silence or the
    // buffer held its depth and more (the capture's clock runs faster), and silent blocks put in where it
    // held too little (the capture's clock runs slower). The time they stand for is counted once, above.
    int64_t aheadDropped() const noexcept { return aheadDropped_; }
    int64_t aheadFilled() const noexcept { return aheadFilled_; }

private:
    void pushMemoryBlock();
    bool pushAhead(const int16_t* block);
    void takeUpShortfall(int32_t level);
    int32_t fillHole(int32_t level, int64_t lateMicroseconds);
    void stampPlayed(bool past) noexcept;
    int32_t depth() const noexcept;
    // The most an on-time block found in steady receiving, as far as the buffer has seen it.
    int32_t steadyLevel() const noexcept;
    int64_t blockEndMicroseconds(int64_t blocks) const noexcept;
    // Playback: the blocks waiting to be played, in the ring and in the device's own queue.
    int32_t queuedBlocks() const noexcept;
    void disableDevice() noexcept;
    int32_t checkedSampleRange(int32_t offset, int32_t bytes, size_t arraySize) const;

    Direction direction_;
    BufferDesc desc_;
    NotificationHub& hub_;
    std::unique_ptr<DeviceStream> stream_;
    int32_t ringBlocks_;
    std::vector<int16_t> memory_;
    std::vector<int32_t> events_; // one per block
    int32_t blockSamples_ = 0;
    std::unique_ptr<BlockRing> ring_;
    bool opened_ = false;
    bool started_ = false;
    int32_t cursor_ = 0;     // next block to end
    int32_t pushCursor_ = 0; // playback: next block handed to the device
    int64_t consumedSeen_ = 0;
    int32_t aheadBlocks_ = 0;
    int64_t aheadDropped_ = 0;
    int64_t aheadFilled_ = 0;
    // Playback: the most the buffer held when an on-time block came, over a window of them. Clocks drift
    // by a block in minutes; about a second of blocks tells drift, or a stall's loss, from a moment's
    // shortfall.
    static constexpr int32_t kDriftBlocks = 20;
    int32_t windowBlocks_ = 0;
    int32_t windowPeak_ = 0;
    int32_t steadyPeak_ = -1; // the last two windows' before a stall; -1 before one was whole
    int32_t lastPeak_ = -1;
    // Windows still to compare with it after a stall: a device may let go of blocks a while after it.
    int32_t stallWindows_ = 0;
    int32_t stallPeak_ = 0;  // the most those windows held
    bool afterLate_ = false; // the last block put in was late
    // Places were played as silence for want of a block, and no block has been put in since.
    bool inHole_ = false;
    std::vector<int16_t> silence_; // one block

    // Audio-thread state.
    int16_t* fillSlot_ = nullptr;
    const int16_t* playSlot_ = nullptr;
    int32_t fill_ = 0;
    bool dropping_ = false;
    int32_t queueFill_ = 0;           // blocks still to go into the device's own queue
    CaptureLossEstimate loss_;        // capture: when blocks were due, and what was lost before them
    std::vector<int64_t> lostBefore_; // by ring slot, as dueAt_
    int64_t committed_ = 0;
    // Capture: when each block in the ring would have ended had it come on time, by ring slot.
    std::vector<int64_t> dueAt_;
    std::vector<int64_t> paceEnd_; // and when it ended at the usual pace
    // Playback: when each block ended is to be told.
    PlayedEndPacer pacer_;
    int64_t taken_ = 0;     // UI side: blocks taken from the ring
    int64_t lostTaken_ = 0; // UI side: blocks lost before them
    int64_t late_ = 0;      // UI side: how late the block taken last is
    int64_t takenEnd_ = 0;  // UI side: when it ended at the usual pace
    // A stream's stop may return while its thread still finishes a callback; the buffer does not
    // touch its rings again until that callback has left.
    std::atomic<bool> enabled_{false};
    std::atomic<bool> inDevice_{false};
    std::atomic<int64_t> consumed_{0};    // blocks played
    std::atomic<int64_t> handed_{0};      // blocks given to the device: played, or in its queue
    std::atomic<int32_t> deviceHeld_{-1}; // as the device tells it; -1 while it has not
    std::atomic<float> gain_{1.0f};
    std::atomic<bool> live_{true};
    std::atomic<int64_t> dropped_{0};
    std::atomic<int64_t> underruns_{0};
    // Playback: places played as silence, live, whose blocks have not come yet: each late block that comes
    // takes one.
    std::atomic<int64_t> owed_{0};
};

// The primary buffer only carries the device's format; it holds no samples.
class PrimaryBuffer final : public SoundBuffer {
public:
    void SetNotificationPositions(std::span<const NotifyPosition>) override;
    void Start(int32_t) override;
    void Stop() override {}
    int32_t GetStatus() override { return 0; }
    void ReadBuffer(int32_t, int32_t, std::span<int16_t>) override;
    void WriteBuffer(int32_t, int32_t, std::span<const int16_t>) override;
    void WriteAhead(std::span<const int16_t>, int64_t) override;
    void SetVolume(int32_t) override {}
};

// Checks a description against what the looping buffers support: 16-bit PCM, one or two channels,
// a consistent block align and a size of whole frames. Raises kInvalidParam otherwise.
void validateDesc(const BufferDesc& desc);

} // namespace sound
