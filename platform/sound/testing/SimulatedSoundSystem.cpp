// The simulated sound card: devices run on a virtual clock, in whole steps from block end to block end.
#include "platform/sound/testing/SimulatedSoundSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/RuntimeError.h"

namespace sound::testing {

namespace {
constexpr const char* kSource = "SimulatedSound";
}

// A simulated device stream that enrolls itself in the system's stream list on construction, so
// advance() can run it, and leaves the list when the owning buffer destroys it.
struct SimulatedSoundSystem::Stream final : DeviceStream {
    Stream(SimulatedSoundSystem& system, Direction direction) : sys(system), dir(direction) {
        sys.streams_.push_back(this);
    }
    ~Stream() override { std::erase(sys.streams_, this); }

    // Opening fails while loseServer() has marked the server gone. Otherwise it clears an earlier
    // failure and sizes the scratch area to one block of interleaved samples.
    void open(LoopingBuffer& b, int32_t frames) override {
        if (sys.serverGone_) runtime::raise(err::kNoDriver, kSource, "Connection refused");
        failed = false;
        buffer = &b;
        framesPerBlock = frames;
        scratch.assign(static_cast<size_t>(frames) * static_cast<size_t>(b.channels()), 0);
        tellHold();
    }
    // Tells a capture buffer how many whole blocks the server keeps. For example, 1000 frames held
    // with 256-frame blocks gives 3. A negative serverHoldsFrames skips this.
    void tellHold() {
        if (dir == Direction::Capture && sys.serverHoldsFrames >= 0)
            buffer->setDeviceHold(static_cast<int32_t>(sys.serverHoldsFrames / framesPerBlock));
    }
    void close() noexcept override {}
    void start() override {
        if (failed) runtime::raise(err::kGeneric, kSource, reason);
        // A planned start failure does not raise here. It returns with the stream lost and
        // startFailure as its reason, so only the next start() raises.
        if (sys.startsToFail > 0) {
            --sys.startsToFail;
            failed = true;
            reason = sys.startFailure;
            return;
        }
        running = true;
        tellHold();
        // Frame counts run from this tick, so a restart begins a fresh timeline with nothing due.
        startTick = sys.now_;
        framesDone = 0;
        sys.streamStarted(*this);
    }
    void stop() noexcept override { running = false; }
    bool stuck() const noexcept override { return sys.stuckStatus; }
    bool lost() const noexcept override { return failed; }
    std::string lossReason() const override { return failed ? reason : std::string(); }

    // Frames per tick, bent by the direction's drift in parts per million; 100 ppm gives 1.0001.
    // At zero drift one tick is one frame.
    long double rate() const {
        const double ppm = dir == Direction::Capture ? sys.captureDriftPpm : sys.playbackDriftPpm;
        return 1.0L + static_cast<long double>(ppm) / 1e6L;
    }
    int64_t framesAt(int64_t tick) const {
        return static_cast<int64_t>(std::floor(static_cast<long double>(tick - startTick) * rate()));
    }
    int32_t framesPerPeriod() const {
        return dir == Direction::Capture ? framesPerBlock * std::max(sys.captureFragmentBlocks, 1)
                                         : framesPerBlock;
    }
    // Returns the earliest tick at which the next period boundary past framesDone is reached. For
    // example, framesDone 300 with a 256-frame period targets 512, which is startTick + 512 at
    // zero drift. The ceil estimate is then nudged both ways so that it agrees with framesAt's
    // floor.
    int64_t nextBlockEndTick() const {
        const int64_t target = (framesDone / framesPerPeriod() + 1) * framesPerPeriod();
        auto tick = startTick + static_cast<int64_t>(std::ceil(static_cast<long double>(target) / rate()));
        while (framesAt(tick) < target)
            ++tick;
        while (tick - 1 > startTick && framesAt(tick - 1) >= target)
            --tick;
        return tick;
    }
    // The frames handed over by the tick: a capture fragment's blocks come together at its end.
    int64_t framesDueAt(int64_t tick) const {
        const int64_t frames = framesAt(tick);
        return dir == Direction::Capture && sys.captureFragmentBlocks > 1
                   ? frames - frames % framesPerPeriod()
                   : frames;
    }
    // Hands over everything due by the tick, at most one block per call into the buffer. A gap
    // planned by holdWhatTheServerKeeps is skipped rather than delivered.
    void run(int64_t tick) {
        if (dir == Direction::Capture) holdWhatTheServerKeeps(tick);
        // A capture that fell behind (the program was stopped) is handed over at once by a server that keeps
        // a queue of its own, as its socket drains into the client; one said to keep all of it hands it over
        // a period at a time, each as the UI thread gets to it. Playback asks for all it played at once.
        const auto capped = [&](int64_t frames) {
            return dir == Direction::Capture && sys.serverHoldsFrames < 0
                       ? std::min<int64_t>(frames, framesPerPeriod())
                       : frames;
        };
        int64_t due = capped(framesDueAt(tick) - framesDone);
        const int32_t ch = buffer->channels();
        while (due > 0) {
            // The gap's frames count as done, and captureFrame_ moves past them too, so the
            // capture source stays on its timeline. The amount due is then worked out afresh.
            if (framesDone == gapAt) {
                framesDone += gapFrames;
                sys.captureFrame_ += gapFrames;
                due = capped(framesDueAt(tick) - framesDone);
                gapAt = -1;
                continue;
            }
            const auto n = static_cast<int32_t>(std::min<int64_t>(due, framesPerBlock));
            if (dir == Direction::Capture) {
                capture(n);
            } else {
                // The buffer fills scratch, and the system's played record keeps it for
                // inspection.
                buffer->devicePlay(scratch.data(), n);
                sys.played.insert(sys.played.end(), scratch.begin(), scratch.begin() + n * ch);
            }
            framesDone += n;
            due -= n;
        }
    }
    // Each frame takes one sample per channel from captureSource, indexed by the system-wide
    // captureFrame_, or silence when there is no source.
    void capture(int32_t n) {
        const int32_t ch = buffer->channels();
        for (int32_t f = 0; f < n; ++f) {
            for (int32_t c = 0; c < ch; ++c) {
                scratch[static_cast<size_t>(f * ch + c)] =
                    sys.captureSource ? sys.captureSource(sys.captureFrame_, c) : int16_t{0};
            }
            ++sys.captureFrame_;
        }
        buffer->deviceCapture(scratch.data(), n);
    }
    // Pushes the given frames in block-sized pieces without regard to the clock. loseServer() uses
    // it for what a departing server hands over at once.
    void handOver(int64_t frames) {
        for (int64_t n = 0; frames > 0; frames -= n) {
            n = std::min<int64_t>(frames, framesPerBlock);
            capture(static_cast<int32_t>(n));
            framesDone += n;
        }
    }

    // The frames between what the server keeps and now never come; the blocks stay whole.
    void holdWhatTheServerKeeps(int64_t tick) {
        // Only one gap is planned at a time; another is judged once run() has passed this one.
        if (sys.serverHoldsFrames < 0 || gapAt >= 0) return;
        const int64_t period = framesPerPeriod();
        const int64_t behind = framesDueAt(tick) - framesDone;
        // No frames are dropped while the backlog is within one period past what the server keeps.
        if (behind <= sys.serverHoldsFrames + period) return;
        // Example: with a 256-frame period, 600 held and 2000 behind, keep is 512 and lost is 1280
        // (1488 rounded down to periods). The gap starts 512 frames on, and 208 frames remain due
        // after it.
        const int64_t keep = sys.serverHoldsFrames - sys.serverHoldsFrames % period;
        const int64_t lost = (behind - keep) - (behind - keep) % period;
        gapAt = framesDone + keep;
        gapFrames = lost;
    }

    SimulatedSoundSystem& sys;
    Direction dir;
    int64_t gapAt = -1; // capture: where the frames the server let go start, and how many
    int64_t gapFrames = 0;
    LoopingBuffer* buffer = nullptr;
    int32_t framesPerBlock = 1;
    std::vector<int16_t> scratch;
    bool running = false;
    bool failed = false;
    std::string reason;
    int64_t startTick = 0;
    int64_t framesDone = 0;
};

class SimPlaybackDevice final : public PlaybackDevice {
public:
    explicit SimPlaybackDevice(SimulatedSoundSystem& sys) : sys_(sys) {}
    void SetCooperativeLevel(int32_t, int32_t) override {
        if (sys_.failCooperativeLevel) runtime::raise(err::kInvalidParam, kSource);
    }
    std::unique_ptr<SoundBuffer> CreateSoundBuffer(const BufferDesc& desc) override {
        // A primary buffer gets no stream, so advance() never runs it.
        if ((desc.flags & flags::kPrimaryBuffer) != 0) {
            if (sys_.failBuffer == SimulatedSoundSystem::FailingBuffer::Primary)
                runtime::raise(err::kAllocated, kSource);
            return std::make_unique<PrimaryBuffer>();
        }
        if (sys_.failBuffer == SimulatedSoundSystem::FailingBuffer::Playback)
            runtime::raise(err::kAllocated, kSource);
        // Each buffer owns a new Stream, which enrolls itself in the system's list.
        return std::make_unique<LoopingBuffer>(
            Direction::Playback, desc, sys_.hub_,
            std::make_unique<SimulatedSoundSystem::Stream>(sys_, Direction::Playback), sys_.ringBlocks);
    }

private:
    SimulatedSoundSystem& sys_;
};

class SimCaptureDevice final : public CaptureDevice {
public:
    explicit SimCaptureDevice(SimulatedSoundSystem& sys) : sys_(sys) {}
    std::unique_ptr<SoundBuffer> CreateCaptureBuffer(const BufferDesc& desc) override {
        if (sys_.failBuffer == SimulatedSoundSystem::FailingBuffer::Capture)
            runtime::raise(err::kAllocated, kSource);
        return std::make_unique<LoopingBuffer>(
            Direction::Capture, desc, sys_.hub_,
            std::make_unique<SimulatedSoundSystem::Stream>(sys_, Direction::Capture), sys_.ringBlocks);
    }

private:
    SimulatedSoundSystem& sys_;
};

SimulatedSoundSystem::SimulatedSoundSystem() = default;
SimulatedSoundSystem::~SimulatedSoundSystem() = default;

namespace {
// Ids are the prefix plus the list index, for example "out0" and "out1".
std::vector<DeviceEntry> entries(const std::vector<std::string>& names, const char* prefix) {
    std::vector<DeviceEntry> list;
    for (size_t i = 0; i < names.size(); ++i)
        list.push_back({names[i], prefix + std::to_string(i)});
    return list;
}
bool listed(const std::vector<DeviceEntry>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const DeviceEntry& e) { return e.id == id; });
}
} // namespace

std::vector<DeviceEntry> SimulatedSoundSystem::PlaybackDevices() {
    // While the server is gone the lists are empty, so creating a device for any id raises
    // kInvalidParam.
    return serverGone_ ? std::vector<DeviceEntry>() : entries(playbackNames, "out");
}
std::vector<DeviceEntry> SimulatedSoundSystem::CaptureDevices() {
    return serverGone_ ? std::vector<DeviceEntry>() : entries(captureNames, "in");
}

// Only running streams are marked lost. A running capture first hands over handedOverFrames.
// Stopped streams stay unmarked, but their next open() raises kNoDriver.
void SimulatedSoundSystem::loseServer(const std::string& reason, int32_t handedOverFrames) {
    serverGone_ = true;
    for (auto* s : streams_) {
        if (!s->running) continue;
        if (s->dir == Direction::Capture) s->handOver(handedOverFrames);
        s->running = false;
        s->failed = true;
        s->reason = reason;
    }
}

void SimulatedSoundSystem::DestroyEvent(int32_t eventId) {
    std::erase_if(timers_, [eventId](const Timer& t) { return t.eventId == eventId; });
    hub_.destroyEvent(eventId);
}

void SimulatedSoundSystem::SetEventTimer(int32_t eventId, int64_t periodMicroseconds) {
    std::erase_if(timers_, [eventId](const Timer& t) { return t.eventId == eventId; });
    if (periodMicroseconds <= 0) return;
    // Rounded down to ticks, but never below one tick, so a tiny period cannot keep the clock in
    // place.
    const int64_t period = std::max<int64_t>(periodMicroseconds * kTicksPerSecond / 1'000'000, 1);
    timers_.push_back({eventId, period, now_ + period});
}

void SimulatedSoundSystem::fireTimers() {
    // By id: a signalled sink may set or stop timers.
    std::vector<int32_t> due;
    // Each due timer moves on one period per pass. One that is several periods overdue stays due
    // and fires again on the following one-tick steps.
    for (Timer& t : timers_)
        if (t.due <= now_) {
            due.push_back(t.eventId);
            t.due += t.period;
        }
    for (const int32_t id : due) {
        // A handler signalled earlier in this pass may have removed this timer.
        if (std::none_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.eventId == id; }))
            continue;
        // As Qt does: a timer whose handler still runs (it shows a box) is not signalled in its loop.
        if (std::find(firing_.begin(), firing_.end(), id) != firing_.end()) continue;
        // firing_ marks the handler as running, so a nested advance() from inside it skips this
        // timer until the handler returns.
        ++timerSignals;
        firing_.push_back(id);
        hub_.signal(id);
        firing_.erase(std::find(firing_.begin(), firing_.end(), id));
    }
}

void SimulatedSoundSystem::runPosted() {
    // Those posted meanwhile wait for the next pass.
    const std::vector<int32_t> now = std::exchange(posted_, {});
    for (const int32_t id : now)
        hub_.signal(id);
}

void SimulatedSoundSystem::deliver() {
    hub_.deliver();
    runPosted();
}

std::unique_ptr<PlaybackDevice> SimulatedSoundSystem::CreatePlaybackDevice(const std::string& id) {
    if (failCreatePlaybackDevice) runtime::raise(err::kNoDriver, kSource);
    if (!listed(PlaybackDevices(), id)) runtime::raise(err::kInvalidParam, kSource);
    createdPlaybackIds.push_back(id);
    return std::make_unique<SimPlaybackDevice>(*this);
}

std::unique_ptr<CaptureDevice> SimulatedSoundSystem::CreateCaptureDevice(const std::string& id) {
    if (failCreateCaptureDevice) runtime::raise(err::kNoDriver, kSource);
    if (!listed(CaptureDevices(), id)) runtime::raise(err::kInvalidParam, kSource);
    createdCaptureIds.push_back(id);
    return std::make_unique<SimCaptureDevice>(*this);
}

LoopingBuffer* SimulatedSoundSystem::captureBuffer() const {
    for (auto* s : streams_)
        if (s->dir == Direction::Capture) return s->buffer;
    return nullptr;
}

LoopingBuffer* SimulatedSoundSystem::playbackBuffer() const {
    for (auto* s : streams_)
        if (s->dir == Direction::Playback) return s->buffer;
    return nullptr;
}

void SimulatedSoundSystem::streamStarted(Stream& stream) {
    if (stream.dir == Direction::Playback) ++playbackStarts;
    if (stream.dir == Direction::Playback && firstPlayTick < 0) {
        firstPlayTick = now_;
        playedChannels = stream.buffer->channels();
    }
}

// Steps from event to event: the earliest block end of a running stream, a due timer, or the next
// tick while posts wait. With programStopped the clock jumps to the target without running
// streams. Frames are counted from startTick, so the backlog falls due on the next run. With
// uiStalled, streams run but nothing is delivered.
void SimulatedSoundSystem::advance(int64_t ticks) {
    const int64_t target = now_ + std::max<int64_t>(ticks, 0);
    while (now_ < target) {
        int64_t next = target;
        if (!programStopped) {
            for (auto* s : streams_)
                if (s->running) next = std::min(next, s->nextBlockEndTick());
            for (const Timer& t : timers_)
                next = std::min(next, t.due);
            if (!posted_.empty()) next = now_ + 1;
        }
        // Each step moves at least one tick, even when a timer is already overdue.
        now_ = std::max(next, now_ + 1);
        if (programStopped) continue;
        // By index: delivery below may release devices, but running them does not.
        for (size_t i = 0; i < streams_.size(); ++i)
            if (streams_[i]->running) streams_[i]->run(now_);
        if (!uiStalled) {
            // As a real backend's pass: a backlog leaves the event loop its turns (the test's) between.
            hub_.deliver(NotificationHub::kRoundsPerPass);
            fireTimers();
            runPosted();
        }
    }
}

} // namespace sound::testing
