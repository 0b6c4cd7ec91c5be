// The timer control: Interval in ms and Enabled; it runs while enabled with an interval above zero.
#pragma once

#include <QTimer>
#include <cstdint>

#include "platform/ui/Controls.h"

namespace ui {

class Timer final {
public:
    // A member of its form, so it goes with the form; it takes no Qt parent.
    Timer();
    int32_t Interval() const { return interval_; }
    // A new interval restarts the period; 0 stops the timer (Enabled keeps its value). Interval reads
    // back what was set; below kTimerFloorMs the timer runs at kTimerFloorMs.
    void setInterval(int32_t ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // A coalescing timer may tick up to a twentieth of its interval early or late, so that the event loop
    // serves it in the same wake-up as the other timers near it (the platform puts such ticks on whole,
    // half and quarter seconds where it can). For ticks that only keep a window in step with what the
    // user did, which no one can time to a twentieth.
    void setCoalescing(bool on);
    // A deferring timer is armed to run after the handler that armed it, not to measure time (the
    // housekeeping after each played block): its first tick comes once the loop has handled what is
    // pending, in the same wake-up rather than one of its own, and the ones after it every interval.
    void setDeferring(bool on);
    // True while ticks are being delivered.
    bool running() const { return timer_.isActive(); }
    QTimer& qtimer() { return timer_; }

    Handler Timer_; // the tick handler; forms wire it as tmrName.Timer_ = [this] { tmrName_Timer(); }

private:
    void apply();
    int32_t period() const;
    QTimer timer_;
    int32_t interval_ = 0;
    bool enabled_ = true;
    bool deferring_ = false;
    bool firstAtOnce_ = false; // the tick that comes next is a deferring timer's first
};

} // namespace ui
