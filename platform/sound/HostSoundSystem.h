// What every real sound backend shares: the UI thread's wake-up and notification hub, the timer
// events, the clock, and device lists that put the system's default first.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/EventFdWaker.h"
#include "platform/sound/LoopingBuffer.h"
#include "platform/sound/NotificationHub.h"
#include "platform/sound/SoundSystem.h"

namespace sound {

// A device list being read: the default device goes first, so index 1 is what the settings' defaults
// select. Only the first device said to be the default takes that place.
class DeviceListBuilder {
public:
    void add(DeviceEntry entry, bool isDefault);
    std::vector<DeviceEntry> take() { return std::move(list_); }

private:
    std::vector<DeviceEntry> list_;
    bool defaultPlaced_ = false;
};

// Raises kNoDriver (with the backend's name as source) unless the list holds the id.
void requireListed(const std::vector<DeviceEntry>& list, const std::string& id, const char* source);

// The monotonic clock every real backend runs on, in microseconds.
int64_t steadyMicroseconds();

// Makes a backend's stream for a new looping buffer.
using StreamMaker = std::function<std::unique_ptr<DeviceStream>()>;

// A device of a sound server, which mixes every client: there is no level to claim, and each buffer
// gets a stream of its own.
class ServerPlaybackDevice final : public PlaybackDevice {
public:
    ServerPlaybackDevice(StreamMaker makeStream, NotificationHub& hub)
        : makeStream_(std::move(makeStream)), hub_(hub) {}
    void SetCooperativeLevel(int32_t, int32_t) override {}
    std::unique_ptr<SoundBuffer> CreateSoundBuffer(const BufferDesc& desc) override;

private:
    StreamMaker makeStream_;
    NotificationHub& hub_;
};

class ServerCaptureDevice final : public CaptureDevice {
public:
    ServerCaptureDevice(StreamMaker makeStream, NotificationHub& hub)
        : makeStream_(std::move(makeStream)), hub_(hub) {}
    std::unique_ptr<SoundBuffer> CreateCaptureBuffer(const BufferDesc& desc) override;

private:
    StreamMaker makeStream_;
    NotificationHub& hub_;
};

// Needs a Qt event loop on the creating (UI) thread, which receives the notifications.
class HostSoundSystem : public SoundSystem {
public:
    HostSoundSystem();
    int32_t CreateEvent(EventSink& sink) override { return hub_.createEvent(sink); }
    void DestroyEvent(int32_t eventId) override;
    void SetEventTimer(int32_t eventId, int64_t periodMicroseconds) override;
    void PostEvent(int32_t eventId) override;
    int64_t nowMicroseconds() override;
    void pause(int64_t microseconds) override;

protected:
    NotificationHub& hub() noexcept { return hub_; }

private:
    EventFdWaker waker_;
    NotificationHub hub_;
    std::map<int32_t, std::unique_ptr<QTimer>> timers_;
    QObject posted_; // the posted events go with the backend
};

} // namespace sound
