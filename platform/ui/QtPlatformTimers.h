// Platform timers on the Qt event loop.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "platform/ui/PlatformTimers.h"

class QObject;
class QTimer;

namespace ui {

class QtPlatformTimers final : public PlatformTimers {
public:
    QtPlatformTimers();
    ~QtPlatformTimers() override;
    void SetTimer(const void* owner, int32_t id, int32_t elapseMs, Callback callback) override;
    bool KillTimer(const void* owner, int32_t id) override;
    void SetIdleWatch(const void* owner, Callback callback) override;
    void KillIdleWatch(const void* owner) override;
    // The interval an armed timer runs at; 0 when it is not armed.
    int32_t intervalMs(const void* owner, int32_t id) const;

private:
    struct Entry;
    std::map<std::pair<const void*, int32_t>, std::shared_ptr<Entry>> timers_;
    std::map<const void*, std::shared_ptr<Callback>> idleWatches_;
    std::unique_ptr<QObject> idleReceiver_; // connected to the event loop's about-to-wait
};

} // namespace ui
