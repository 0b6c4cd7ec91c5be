// The pieces both real backends share.
#include "platform/sound/HostSoundSystem.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/runtime/RuntimeError.h"

namespace sound {

// Only the first default goes to the front: adding A, B (default), C (default) gives B, A, C.
void DeviceListBuilder::add(DeviceEntry entry, bool isDefault) {
    const bool first = isDefault && !defaultPlaced_;
    defaultPlaced_ = defaultPlaced_ || first;
    list_.insert(first ? list_.begin() : list_.end(), std::move(entry));
}

void requireListed(const std::vector<DeviceEntry>& list, const std::string& id, const char* source) {
    const bool listed =
        std::any_of(list.begin(), list.end(), [&](const DeviceEntry& e) { return e.id == id; });
    if (!listed) runtime::raise(err::kNoDriver, source);
}

std::unique_ptr<SoundBuffer> ServerPlaybackDevice::CreateSoundBuffer(const BufferDesc& desc) {
    if ((desc.flags & flags::kPrimaryBuffer) != 0) return std::make_unique<PrimaryBuffer>();
    return std::make_unique<LoopingBuffer>(Direction::Playback, desc, hub_, makeStream_());
}

std::unique_ptr<SoundBuffer> ServerCaptureDevice::CreateCaptureBuffer(const BufferDesc& desc) {
    return std::make_unique<LoopingBuffer>(Direction::Capture, desc, hub_, makeStream_());
}

// waker_ is declared before hub_, so it exists when hub_ receives its address; while deliver
// reports true after a pass of kRoundsPerPass rounds, the waker wakes itself again so the rest
// follows in another pass.
HostSoundSystem::HostSoundSystem()
    : waker_([this] {
          if (hub_.deliver(NotificationHub::kRoundsPerPass)) waker_.wake();
      }),
      hub_(&waker_, &steadyMicroseconds) {}

// The timer goes first, so it cannot signal the event once the hub has destroyed it.
void HostSoundSystem::DestroyEvent(int32_t eventId) {
    timers_.erase(eventId);
    hub_.destroyEvent(eventId);
}

// A period of zero or less only removes the timer; otherwise it is made once per event and
// restarted, in whole milliseconds of at least one: 500 µs gives 1 ms, 23 220 µs gives 23 ms.
void HostSoundSystem::SetEventTimer(int32_t eventId, int64_t periodMicroseconds) {
    if (periodMicroseconds <= 0) {
        timers_.erase(eventId);
        return;
    }
    auto& timer = timers_[eventId];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, eventId] { hub_.signal(eventId); });
    }
    timer->start(static_cast<int>(std::max<int64_t>(periodMicroseconds / 1000, 1)));
}

// Queued to the UI thread's loop, the signal runs after this call returns, and only while posted_
// lives.
void HostSoundSystem::PostEvent(int32_t eventId) {
    QMetaObject::invokeMethod(
        &posted_, [this, eventId] { hub_.signal(eventId); }, Qt::QueuedConnection);
}

int64_t steadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t HostSoundSystem::nowMicroseconds() {
    return steadyMicroseconds();
}

void HostSoundSystem::pause(int64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

} // namespace sound
