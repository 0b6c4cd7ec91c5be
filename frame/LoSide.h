// The side of a fixed local oscillator an I/Q receiver takes for its tuning: one decision per tuning,
// kept in the receiver state. The VFO asks for it before it works out the oscillator's frequency, the I/Q
// chain at each block, so the oscillator, the BFO offset and mixer centre the oscillator sets, and the
// chain's choice of I and Q always agree.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/ReceiverState.h"
#include "frame/TuningPort.h"

// Whether the I/Q chain takes the upper side (the stations above the LO) for a tuned frequency (tenths of
// a hertz) against the LO (the oscillator's base over its multiplier, whole hertz) in a demodulation mode:
// above the LO it does, below it not. On the LO the station's sideband lies wholly on one side of it, so
// USB takes the upper side and LSB the lower; any other mode follows the last step's direction, a step
// down choosing the lower side. lastTuned is 0 before any tuning.
bool iqUpperSide(int32_t tuned, int32_t loHz, int32_t lastTuned, int32_t mode);

// Decides the side when the tuning asks anew: the tuned frequency or the LO moved, or on the LO the mode
// changed. Writes the decision (ReceiverState::LoSide) and IQSelectUpper and returns the side taken;
// nothing when nothing is new, so the user's "IQ Upper" box holds until the tuning moves.
std::optional<bool> decideLoSide(ReceiverState& state, int32_t tuned, int32_t loHz);

// Decides the side for the port's tuning, as the VFO's tunings do (ReceiverLoSide), for a tuning the VFO
// did not send on its side (a mode changed on the LO, a frequency restored): a new side is sent, so the
// oscillator, and the mixer centre it sets, follow. Nothing without an LO to compare with, or where the
// receiver's own VFO control tunes the LO.
void followLoSide(ReceiverState& state, TuningPort& tuning);

// The VFO's question before every oscillator frequency it works out.
class LoSideChoice {
public:
    virtual ~LoSideChoice() = default;
    // Whether the LO goes on the high side for the tuned frequency (tenths of a hertz) against the LO
    // (whole hertz); none where the side is not the receiver's to choose.
    virtual std::optional<bool> HiSideFor(int32_t tuned, int32_t loHz) = 0;
};

// The receiver's answer: the side decided for the tuning, except on a model whose own VFO control tunes
// its LO, where the side is the user's (the "Low Side LO" box) and the configuration's.
class ReceiverLoSide final : public LoSideChoice {
public:
    explicit ReceiverLoSide(ReceiverState& state) : state_(state) {}
    std::optional<bool> HiSideFor(int32_t tuned, int32_t loHz) override;

private:
    ReceiverState& state_;
};
