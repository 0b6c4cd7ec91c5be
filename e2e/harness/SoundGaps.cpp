// The gap count of a recorded tone, window by window.
#include "e2e/harness/SoundGaps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace e2e {

double GapFigures::silentSeconds() const {
    double total = 0;
    // The sum of every gap's length; 0 when there are none.
    for (const Gap& g : gaps)
        total += g.seconds;
    return total;
}

double GapFigures::longestSeconds() const {
    double longest = 0;
    for (const Gap& g : gaps)
        longest = std::max(longest, g.seconds);
    return longest;
}

bool GapFigures::allDigitalSilence() const {
    // With no gaps all_of holds, so a recording without gaps reports true.
    return std::all_of(gaps.begin(), gaps.end(), [](const Gap& g) { return g.digitalSilence; });
}

GapFigures findGaps(std::span<const int16_t> samples, int sampleRate, double windowSeconds) {
    // The window in samples, rounded: 0.005 s at 48000 Hz is 240 samples.
    const auto window = static_cast<size_t>(std::lround(windowSeconds * sampleRate));
    if (sampleRate <= 0 || window == 0) throw std::invalid_argument("findGaps: no window at that rate");
    // A part window at the end is dropped: 1000 samples at 240 a window give 4 windows and leave
    // 40 unread.
    const size_t count = samples.size() / window;
    std::vector<double> amplitude(count);
    std::vector<size_t> zeros(count);
    for (size_t w = 0; w < count; ++w) {
        double sum = 0;
        for (size_t i = w * window; i < (w + 1) * window; ++i) {
            const double v = samples[i] / 32768.0;
            sum += v * v;
            zeros[w] += samples[i] == 0;
        }
        // RMS times √2, so a full-scale sine gives about 1.0.
        amplitude[w] = std::sqrt(2.0 * sum / static_cast<double>(window));
    }
    GapFigures f;
    const double step = static_cast<double>(window) / sampleRate;
    f.seconds = static_cast<double>(count) * step;
    if (count == 0) return f;
    std::vector<double> sorted = amplitude;
    // Works on a copy, so amplitude keeps window order; for an even count the upper of the two
    // middle values is taken.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count / 2), sorted.end());
    f.medianAmplitude = sorted[count / 2];
    const double threshold = f.medianAmplitude / 2;
    // Each longest run of windows below the threshold becomes one gap.
    for (size_t w = 0; w < count;) {
        if (amplitude[w] >= threshold) {
            ++w;
            continue;
        }
        const size_t start = w;
        size_t zero = 0;
        for (; w < count && amplitude[w] < threshold; ++w)
            zero += zeros[w];
        // Digital when at least half the run's samples are zero: three windows of 240 samples need
        // at least 360 zeros.
        const bool digital = 2 * zero >= (w - start) * window;
        f.gaps.push_back({static_cast<double>(start) * step, static_cast<double>(w - start) * step, digital});
    }
    return f;
}

} // namespace e2e
