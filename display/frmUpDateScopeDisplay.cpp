// The redraw pacing on the platform timers.
#include "display/frmUpDateScopeDisplay.h"

#include <algorithm>

#include "platform/runtime/Convert.h"

frmUpDateScopeDisplay::frmUpDateScopeDisplay(const Context& context) : c_(context) {
    c_.timing.setScopeDisplay([this] { UpdateScopeDisplay(); });
    c_.timers.SetIdleWatch(this, [this] { whenIdle(); });
}

frmUpDateScopeDisplay::~frmUpDateScopeDisplay() {
    c_.timers.KillIdleWatch(this);
    c_.timers.KillTimer(this, kTimerId);
    c_.timing.setScopeDisplay({});
}

void frmUpDateScopeDisplay::SetScopeTimer(int32_t elapseMs) {
    waiting_ = false;
    modTiming::Timing& timing = c_.timing;
    c_.timers.SetTimer(this, kTimerId, elapseMs, [&timing] { timing.ScopeTimerProc(); });
}

void frmUpDateScopeDisplay::KillScopeTimer() {
    waiting_ = false;
    c_.timers.KillTimer(this, kTimerId);
}

int64_t frmUpDateScopeDisplay::framesPerDraw() const {
    // The knob's lower limit keeps it at 1 or more; a value set past it still never divides by zero.
    return std::max<int64_t>(runtime::CLng(c_.ctlArray[lblFrameRateIndex].Value), 1);
}

void frmUpDateScopeDisplay::UpdateScopeDisplay() {
    // Every arm yields one call.
    KillScopeTimer();
    if (c_.shell.Minimised()) return;
    const int64_t n = framesPerDraw();
    ++frameCounter_;
    if (frameCounter_ % n != 0) {
        frameCounter_ &= 0x7FFF;
        return;
    }
    if (!c_.analyser.Freeze) {
        c_.analyser.Display();
        return;
    }
    // The frozen chain goes on whatever the redraw does.
    try {
        c_.analyser.DisplayFrozen();
    } catch (...) {
        goOnFrozen();
        throw;
    }
    goOnFrozen();
}

// A redraw that would draw nothing is left out: the chain waits for a change instead of a timer.
void frmUpDateScopeDisplay::goOnFrozen() {
    if (c_.analyser.ShowsFrame() || !c_.analyser.OnScreen())
        waiting_ = true;
    else
        SetScopeTimer(kBlockArmMs);
}

void frmUpDateScopeDisplay::whenIdle() {
    if (!waiting_ && !c_.analyser.FrameUnseen()) return;
    if (c_.shell.Minimised() || !c_.analyser.OnScreen()) return;
    if (!waiting_) {
        if (!c_.analyser.Freeze) c_.analyser.DrawUnseenFrame();
        return;
    }
    if (!c_.analyser.Freeze)
        waiting_ = false; // "On" unfroze the display; the played blocks pace it again
    else if (!c_.analyser.ShowsFrame())
        SetScopeTimer(kBlockArmMs);
}
