// Timer control over QTimer.
#include "platform/ui/Timer.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/PlatformTimers.h"

namespace ui {

Timer::Timer() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        const bool first = std::exchange(firstAtOnce_, false);
        runGuarded(Timer_, "Timer");
        // A deferring timer's first tick came without waiting; unless the handler armed it again, the
        // ticks after it keep the interval.
        if (first && !firstAtOnce_ && timer_.isActive()) timer_.setInterval(period());
    });
}

void Timer::setInterval(int32_t ms) {
    if (ms < 0 || ms > 65535)
        runtime::raise(err::kInvalidPropertyValue, "Timer.Interval", "Invalid property value");
    interval_ = ms;
    apply();
}

void Timer::setCoalescing(bool on) {
    timer_.setTimerType(on ? Qt::CoarseTimer : Qt::PreciseTimer);
}

void Timer::setDeferring(bool on) {
    deferring_ = on;
    apply();
}

void Timer::setEnabled(bool on) {
    enabled_ = on;
    apply();
}

int32_t Timer::period() const {
    return std::max(interval_, kTimerFloorMs);
}

void Timer::apply() {
    firstAtOnce_ = deferring_ && enabled_ && interval_ > 0;
    if (enabled_ && interval_ > 0)
        timer_.start(firstAtOnce_ ? 0 : period());
    else
        timer_.stop();
}

} // namespace ui
