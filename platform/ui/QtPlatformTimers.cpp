// Platform timers as QTimers, one per (owner, id).
#include "platform/ui/QtPlatformTimers.h"

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <algorithm>

#include "platform/ui/Control.h"

namespace ui {

struct QtPlatformTimers::Entry {
    QTimer timer;
    Callback callback;
};

QtPlatformTimers::QtPlatformTimers() = default;
QtPlatformTimers::~QtPlatformTimers() = default;

void QtPlatformTimers::SetTimer(const void* owner, int32_t id, int32_t elapseMs, Callback callback) {
    auto& slot = timers_[{owner, id}];
    if (!slot) {
        slot = std::make_shared<Entry>();
        slot->timer.setTimerType(Qt::PreciseTimer);
        // The entry is held for the tick, so a callback that kills its own timer does not free it early.
        std::weak_ptr<Entry> weak = slot;
        QObject::connect(&slot->timer, &QTimer::timeout, &slot->timer, [weak] {
            if (const auto entry = weak.lock()) {
                const Callback cb = entry->callback;
                runGuarded(cb, "TimerProc");
                // A short interval's first tick came without waiting; the ticks after it keep the floor.
                if (entry->timer.isActive() && entry->timer.interval() < kTimerFloorMs)
                    entry->timer.setInterval(kTimerFloorMs);
            }
        });
    }
    slot->callback = std::move(callback);
    slot->timer.start(elapseMs < kTimerFloorMs ? 0 : elapseMs);
}

bool QtPlatformTimers::KillTimer(const void* owner, int32_t id) {
    // The entry stays for the next arm of the same timer (the display's pacing kills and re-arms its
    // timer at every tick), so neither costs a new QTimer; deleting one inside its own timeout would not
    // be safe either.
    const auto it = timers_.find({owner, id});
    if (it == timers_.end() || !it->second->timer.isActive()) return false;
    it->second->timer.stop();
    return true;
}

void QtPlatformTimers::SetIdleWatch(const void* owner, Callback callback) {
    idleWatches_[owner] = std::make_shared<Callback>(std::move(callback));
    if (idleReceiver_) return;
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    if (!loop) return;
    idleReceiver_ = std::make_unique<QObject>();
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, idleReceiver_.get(), [this] {
        // A watch may set or kill watches, its own too: it is held for its run, and the pass goes on
        // from the next owner that is still watching.
        for (auto it = idleWatches_.begin(); it != idleWatches_.end();) {
            const void* owner = it->first;
            const std::shared_ptr<Callback> watch = it->second;
            runGuarded(*watch, "IdleWatch");
            it = idleWatches_.upper_bound(owner);
        }
    });
}

void QtPlatformTimers::KillIdleWatch(const void* owner) {
    idleWatches_.erase(owner);
}

int32_t QtPlatformTimers::intervalMs(const void* owner, int32_t id) const {
    const auto it = timers_.find({owner, id});
    return it == timers_.end() || !it->second->timer.isActive() ? 0 : it->second->timer.interval();
}

} // namespace ui
