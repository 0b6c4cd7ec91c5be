// The gap count on a tone made with known silences and dips, where each window's share of the tone is known.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/harness/SoundGaps.h"

namespace e2e {
namespace {

constexpr int kRate = 48000;
constexpr double kAmplitude = 0.3;

// A stretch of the tone from..to milliseconds played at a share of its level: 0 is digital silence.
struct Stretch {
    int fromMs, toMs;
    double gain;
};

struct ExpectedGap {
    int startMs, lengthMs;
    bool digital;
};

// Two seconds of a 1037 Hz tone, as the receiver plays a station, with the stretches given.
std::vector<int16_t> toneWith(const std::vector<Stretch>& stretches) {
    std::vector<int16_t> v(2 * kRate);
    for (size_t i = 0; i < v.size(); ++i) {
        double gain = 1;
        for (const Stretch& s : stretches)
            if (i >= static_cast<size_t>(s.fromMs * kRate / 1000) &&
                i < static_cast<size_t>(s.toMs * kRate / 1000))
                gain = s.gain;
        const double t = static_cast<double>(i) / kRate;
        v[i] = static_cast<int16_t>(
            std::lround(gain * kAmplitude * 32767.0 * std::sin(2 * std::numbers::pi * 1037.0 * t + 0.3)));
    }
    return v;
}

TEST(SoundGaps, AGapIsARunOfWindowsBelowHalfTheTonesMedianLevel) {
    struct Case {
        std::string what;
        std::vector<Stretch> stretches;
        std::vector<ExpectedGap> gaps;
    };
    const std::vector<Case> cases{
        {"a steady tone has none", {}, {}},
        {"a silence on the windows' edges is one gap of its length", {{500, 585, 0}}, {{500, 85, true}}},
        {"silences a window apart are two gaps",
         {{100, 110, 0}, {115, 130, 0}},
         {{100, 10, true}, {115, 15, true}}},
        // 1000..1005 ms holds 4 ms of tone and is heard; 1040..1045 ms holds 1 ms and is not.
        {"a window mostly silent counts, one mostly heard does not", {{1004, 1044, 0}}, {{1005, 40, true}}},
        {"a dip below half the level is a gap, though not silence", {{800, 850, 0.4}}, {{800, 50, false}}},
        {"a dip above half the level is none", {{800, 850, 0.6}}, {}},
        {"gaps at either end count", {{0, 20, 0}, {1990, 2000, 0}}, {{0, 20, true}, {1990, 10, true}}},
        {"a long silence leaves the median the tone's",
         {{0, 600, 0}, {900, 930, 0}},
         {{0, 600, true}, {900, 30, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int16_t> samples = toneWith(c.stretches);
        const GapFigures f = findGaps(samples, kRate);
        EXPECT_NEAR(f.seconds, 2.0, 1e-9);
        EXPECT_NEAR(f.medianAmplitude, kAmplitude, 0.01 * kAmplitude);
        ASSERT_EQ(f.gaps.size(), c.gaps.size());
        double silent = 0, longest = 0;
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            EXPECT_NEAR(f.gaps[i].startSeconds, c.gaps[i].startMs / 1000.0, 1e-9) << "gap " << i;
            EXPECT_NEAR(f.gaps[i].seconds, c.gaps[i].lengthMs / 1000.0, 1e-9) << "gap " << i;
            EXPECT_EQ(f.gaps[i].digitalSilence, c.gaps[i].digital) << "gap " << i;
            silent += c.gaps[i].lengthMs / 1000.0;
            longest = std::max(longest, c.gaps[i].lengthMs / 1000.0);
        }
        EXPECT_NEAR(f.silentSeconds(), silent, 1e-9);
        EXPECT_NEAR(f.longestSeconds(), longest, 1e-9);
    }
}

} // namespace
} // namespace e2e
