// A simulated sound card for tests: capture from a test's source, playback recorded, both driven by
// a virtual clock the test advances (timer events too), with drift, capture in bursts, injected failures,
// a stuck status and a server that goes away and comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/LoopingBuffer.h"
#include "platform/sound/NotificationHub.h"
#include "platform/sound/SoundSystem.h"

namespace sound::testing {

class SimulatedSoundSystem final : public SoundSystem {
public:
    // The virtual clock counts ticks of the nominal rate; each device runs at its own rate beside it.
    static constexpr int32_t kTicksPerSecond = 48000;

    enum class FailingBuffer { None, Primary, Playback, Capture };

    SimulatedSoundSystem();
    ~SimulatedSoundSystem() override;

    // Set up by the test before the engine is created.
    std::vector<std::string> playbackNames{"Simulated output"};
    std::vector<std::string> captureNames{"Simulated input"};
    // Sample of a channel at a capture frame (frames counted from the first started capture).
    std::function<int16_t(int64_t frame, int32_t channel)> captureSource;
    double captureDriftPpm = 0.0;
    double playbackDriftPpm = 0.0;
    int32_t ringBlocks = LoopingBuffer::kDefaultRingBlocks;
    // Capture hands over this many blocks at once, as a sound server does with a longer fragment.
    int32_t captureFragmentBlocks = 1;

    // Injected failures.
    bool failCreatePlaybackDevice = false;
    bool failCreateCaptureDevice = false;
    bool failCooperativeLevel = false;
    FailingBuffer failBuffer = FailingBuffer::None;
    // Buffers report running even after they stop.
    bool stuckStatus = false;
    // While set, notifications wait in the rings until deliver() (the UI thread is busy).
    bool uiStalled = false;
    // The whole program stops (as SIGSTOP stops it): neither its device threads nor its UI thread run, while
    // the server's clock goes on. Once it goes on, the server hands over what it captured meanwhile (see
    // serverHoldsFrames), and asks at once for what it played meanwhile, which was silence where it had
    // nothing.
    bool programStopped = false;
    // What the server keeps of the capture the program did not take, in frames, told to the capture buffer
    // as it opens; what it captures beyond that is let go, as a server's full queue lets go of what comes,
    // and what it kept is handed over at once. Negative: all of it, handed over a period at a time, one for
    // each pass of the UI thread.
    int64_t serverHoldsFrames = -1;
    // So many of the next stream starts fail as a server does that answered the device's open but not
    // the start: the stream reads as lost with this reason.
    int32_t startsToFail = 0;
    std::string startFailure = kNoAnswerReason;

    // The sound server goes away: running devices fail with the reason (their streams rest, as a real
    // backend's threads must), the device lists read empty and no stream opens until it comes back. As it
    // ends, a server may hand over at once what its source had made ahead: so many more captured frames.
    void loseServer(const std::string& reason, int32_t handedOverFrames = 0);
    void restoreServer() { serverGone_ = false; }
    // Times the device lists were read again, as the engine does before it opens lost devices anew.
    int32_t deviceRefreshes = 0;

    // Moves the virtual clock on, running the started devices; at every block end the pending
    // notifications are delivered, a real backend's pass of them, unless the UI thread stalls.
    void advance(int64_t ticks);
    int64_t ticks() const noexcept { return now_; }
    // One pass of the UI thread's message loop over the notifications and the posted events.
    void deliver();

    // Every frame played so far, interleaved, and the tick at which the first one was heard.
    std::vector<int16_t> played;
    int64_t firstPlayTick = -1;
    int32_t playedChannels = 0;
    // Playback streams started, as a server counts the streams a client makes.
    int32_t playbackStarts = 0;

    // Ids of the devices created, in order (the device list identifiers).
    std::vector<std::string> createdPlaybackIds;
    std::vector<std::string> createdCaptureIds;

    LoopingBuffer* captureBuffer() const;
    LoopingBuffer* playbackBuffer() const;
    NotificationHub& hub() noexcept { return hub_; }

    std::vector<DeviceEntry> PlaybackDevices() override;
    std::vector<DeviceEntry> CaptureDevices() override;
    std::unique_ptr<PlaybackDevice> CreatePlaybackDevice(const std::string& id) override;
    std::unique_ptr<CaptureDevice> CreateCaptureDevice(const std::string& id) override;
    int32_t CreateEvent(EventSink& sink) override { return hub_.createEvent(sink); }
    void DestroyEvent(int32_t eventId) override;
    void SetEventTimer(int32_t eventId, int64_t periodMicroseconds) override;
    void PostEvent(int32_t eventId) override { posted_.push_back(eventId); }
    void RefreshDevices() override { ++deviceRefreshes; }
    // Timer signals delivered so far.
    int64_t timerSignals = 0;
    int64_t nowMicroseconds() override { return now_ * 1'000'000 / kTicksPerSecond; }
    void pause(int64_t microseconds) override { advance(microseconds * kTicksPerSecond / 1'000'000); }

    // Used by the simulated streams.
    struct Stream;
    void streamStarted(Stream& stream);

private:
    friend class SimPlaybackDevice;
    friend class SimCaptureDevice;

    struct Timer {
        int32_t eventId;
        int64_t period; // ticks
        int64_t due;
    };
    void fireTimers();
    void runPosted();

    NotificationHub hub_{nullptr, [this] { return nowMicroseconds(); }};
    std::vector<Timer> timers_;
    std::vector<int32_t> firing_; // timers whose handlers run
    std::vector<int32_t> posted_;
    bool serverGone_ = false;
    int64_t now_ = 0;
    int64_t captureFrame_ = 0; // frames captured since the first start, for the source
    std::vector<Stream*> streams_;
};

} // namespace sound::testing
