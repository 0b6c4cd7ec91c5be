// The LO side of a fixed-LO I/Q receiver.
#include "frame/LoSide.h"

#include "platform/runtime/Convert.h"

// Tuned is in tenths of a hertz, so 70,550,000 becomes 7,055,000 Hz; only when that equals the LO
// do the mode and the last step decide, and a repeat of the same tuning counts as upward.
bool iqUpperSide(int32_t tuned, int32_t loHz, int32_t lastTuned, int32_t mode) {
    const int32_t hz = tuned / 10;
    if (hz != loHz) return hz > loHz;
    if (mode == DemodMode::USB) return true;
    if (mode == DemodMode::LSB) return false;
    return !(lastTuned > tuned);
}

std::optional<bool> decideLoSide(ReceiverState& state, int32_t tuned, int32_t loHz) {
    LoSideDecision& last = state.LoSide;
    const bool onLo = tuned / 10 == loHz;
    // Off the LO the mode cannot change the side, so only a new tuning or LO asks anew there.
    if (tuned == last.Tuned && loHz == last.LoHz && (!onLo || state.DemodMode == last.Mode))
        return std::nullopt;
    const bool upper = iqUpperSide(tuned, loHz, last.Tuned, state.DemodMode);
    last = {tuned, loHz, state.DemodMode, upper};
    // The IF filter's pass band lies on the side's own side of the IF centre.
    if (state.IQSelectUpper != upper) state.FiltersDirty = true;
    state.IQSelectUpper = upper;
    return upper;
}

void followLoSide(ReceiverState& state, TuningPort& tuning) {
    if (state.VFOControl) return;
    const std::optional<double> lo = tuning.OscillatorBase();
    if (!lo) return;
    const std::optional<bool> upper = decideLoSide(state, tuning.TunedFrequency(), runtime::CLng(*lo));
    if (!upper) return;
    // A high-side LO means the lower side is taken.
    tuning.SetHiSideLo(!*upper);
    tuning.Refresh();
}

std::optional<bool> ReceiverLoSide::HiSideFor(int32_t tuned, int32_t loHz) {
    if (state_.VFOControl) return std::nullopt;
    decideLoSide(state_, tuned, loHz);
    // Reads the stored decision even when nothing was new, so the VFO always gets a side.
    return !state_.LoSide.Upper;
}
