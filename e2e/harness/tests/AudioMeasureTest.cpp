// The harness's measure of a tone against the rest, on tones made with a known share of noise.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "e2e/harness/Audio.h"

namespace e2e {
namespace {

// Half a second of a tone of the amplitude given, off the nominal 1 kHz by the offset, with seeded white
// noise of the RMS given and a DC offset, as the recorder hands it over.
std::vector<int16_t> toneInNoise(double offsetHz, double amplitude, double noiseRms) {
    std::mt19937 rng(7);
    std::normal_distribution<double> gauss(0.0, noiseRms);
    std::vector<int16_t> v(kSampleRate / 2);
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        v[i] = static_cast<int16_t>(std::lround(
            amplitude * std::cos(2 * std::numbers::pi * (1000.0 + offsetHz) * t + 0.4) + 50.0 + gauss(rng)));
    }
    return v;
}

TEST(ToneOverRest, ReadsTheShareOfNoiseAlsoWhenTheToneIsNotQuiteWhereItWasLookedFor) {
    struct Case {
        double offsetHz, ratioDb;
    };
    for (const Case c : {Case{0.0, 50.0}, Case{0.37, 50.0}, Case{-0.8, 35.0}, Case{0.0, 20.0}}) {
        const double amplitude = 10000.0;
        const double noiseRms = amplitude / std::sqrt(2.0) / std::pow(10.0, c.ratioDb / 20.0);
        EXPECT_NEAR(toneOverRestDb(toneInNoise(c.offsetHz, amplitude, noiseRms), 1000.0), c.ratioDb, 0.5)
            << c.offsetHz << " Hz off, " << c.ratioDb << " dB";
    }
}

} // namespace
} // namespace e2e
