// Gaps in a recorded tone as a listener hears them: the recording cut into short windows, each window's
// amplitude taken, and a gap a run of windows below half the median amplitude.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace e2e {

// The window a gap is counted in: a block of the receiver is 42.67 ms, a listener hears far less.
inline constexpr double kGapWindowSeconds = 0.005;

struct Gap {
    double startSeconds = 0;
    double seconds = 0;
    // Most of its samples are zero, as a stream left empty plays; a quiet signal has only the odd zero.
    bool digitalSilence = false;
};

struct GapFigures {
    std::vector<Gap> gaps;
    double medianAmplitude = 0; // a window's RMS times √2 (a sine's peak), as a fraction of full scale
    double seconds = 0;         // the whole windows measured; a part window at the end is left out

    double silentSeconds() const;
    double longestSeconds() const;
    bool allDigitalSilence() const;
};

// The windows' amplitudes and the gaps among them. A window is in a gap when less than about a quarter of
// it carries the tone: its amplitude is then below half the median.
GapFigures findGaps(std::span<const int16_t> samples, int sampleRate,
                    double windowSeconds = kGapWindowSeconds);

} // namespace e2e
