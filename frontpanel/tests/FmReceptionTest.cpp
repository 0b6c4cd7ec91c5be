// FM reception through both chains as the program composes them, the filters as the mode's set-up
// designs them: the 1 kHz tone's SINAD in 300-3000 Hz for stations of ±3, ±5 and ±8 kHz deviation,
// noise-free and at carrier-to-noise ratios of 30, 20 and 10 dB in 12.5 kHz, against an ideal
// discriminator computed here (the angle step of the exact analytic signal through the same ±10 kHz
// channel, heard through the same audio filter); an unmodulated carrier; and the pair each chain hands
// the detector.
#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "frontpanel/testing/DriverRig.h"

using namespace rig;

namespace {

using Complex = std::complex<double>;

constexpr double kCarrierHz = 12000.0, kAudioHz = 1000.0, kChannelHz = 10000.0;
// The AF band the receiver is set to, and the band the SINAD is measured in.
constexpr int32_t kAudioLowHz = 300, kAudioHighHz = 3000;
constexpr double kAmplitude = 8000.0;
constexpr double kNoiseFree = std::numeric_limits<double>::infinity();
constexpr int kBlocks = 64; // a power of two of samples, for the reference's transform
constexpr size_t kTotal = size_t(kBlocks) * kN;
// The stretch measured, the same samples in the reference and the receiver's output, long after every
// filter of both chains has filled.
constexpr size_t kFrom = 32768, kLength = 65536;

// In-place radix-2 transform of a power-of-two length; the inverse is not scaled.
void transform(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double step = (inverse ? 2 : -2) * M_PI / double(len);
        for (size_t k = 0; k < len / 2; ++k) {
            const Complex w = std::polar(1.0, step * double(k));
            for (size_t i = 0; i < n; i += len) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

struct Station {
    double deviation;      // Hz; 0 for an unmodulated carrier
    double cnrDb;          // carrier to noise in 12.5 kHz
    double offsetHz = 0.0; // the carrier's distance from the IF
};

// What the sound card captures: an I/Q pair with the station at +12 kHz of left + j right (received
// with the LO on the high side), or a single-channel IF with the station at 12 kHz and b silent. The
// noise is white over the whole capture, seeded.
struct Capture {
    std::vector<int16_t> a, b;
};

Capture capture(const Station& s, bool iq, uint32_t seed) {
    Capture c{std::vector<int16_t>(kTotal), std::vector<int16_t>(kTotal)};
    // Complex noise spreads over 48 kHz, a real IF's over 24 kHz.
    const double carrierPower = iq ? kAmplitude * kAmplitude : kAmplitude * kAmplitude / 2;
    const double noisePower = carrierPower / std::pow(10.0, s.cnrDb / 10) * (iq ? 48.0 : 24.0) / 12.5;
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss;
    const double sigma = std::sqrt(iq ? noisePower / 2 : noisePower);
    const auto noise = [&] { return sigma > 0 ? sigma * gauss(rng) : 0.0; };
    const auto sample = [](double v) {
        EXPECT_LT(std::fabs(v), 32767.0) << "the capture clips";
        return int16_t(std::lround(v));
    };
    for (size_t k = 0; k < kTotal; ++k) {
        const double t = double(k) / kFs;
        const double phase = 2 * M_PI * (kCarrierHz + s.offsetHz) * t +
                             s.deviation / kAudioHz * std::sin(2 * M_PI * kAudioHz * t);
        c.a[k] = sample(kAmplitude * std::cos(phase) + noise());
        if (iq) c.b[k] = sample(kAmplitude * std::sin(phase) + noise());
    }
    return c;
}

// The zero-phase response, over the record's bins, of a band-pass made as the receiver's filters are:
// the ideal band from lowHz to highHz over 2047 taps under a Blackman window.
std::vector<double> bandPassResponse(double lowHz, double highHz) {
    constexpr int kHalf = Nerix::kBlockPoints / 2 - 1;
    const double wl = 2 * M_PI * lowHz / kFs, wh = 2 * M_PI * highHz / kFs;
    std::vector<Complex> h(kTotal);
    for (int i = -kHalf; i <= kHalf; ++i) {
        const double x = M_PI * (i + kHalf) / kHalf;
        const double window = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
        const double tap = i == 0 ? (wh - wl) / M_PI : (std::sin(wh * i) - std::sin(wl * i)) / (M_PI * i);
        h[(size_t(i) + kTotal) % kTotal] = window * tap;
    }
    transform(h, false);
    std::vector<double> response(kTotal);
    for (size_t k = 0; k < kTotal; ++k)
        response[k] = h[k].real();
    return response;
}

// The ideal discriminator, heard through the receiver's audio filter: the angle step of the capture's
// exact analytic signal with only FM's channel of ±10 kHz around the IF kept (on the I/Q pair this also
// drops the image side of the LO), measured from the carrier's own quarter turn per sample, so it wraps
// only 24 kHz away from the carrier.
std::vector<double> idealDiscriminator(const Capture& c, bool iq) {
    std::vector<Complex> z(kTotal);
    for (size_t k = 0; k < kTotal; ++k)
        z[k] = Complex(c.a[k], iq ? c.b[k] : 0);
    transform(z, false);
    static const std::vector<double> channel =
        bandPassResponse(kCarrierHz - kChannelHz, kCarrierHz + kChannelHz);
    for (size_t k = 0; k < kTotal; ++k)
        z[k] *= k < kTotal / 2 ? channel[k] : 0.0;
    transform(z, true);
    std::vector<Complex> step(kTotal);
    for (size_t k = 1; k < kTotal; ++k)
        step[k] = std::arg(z[k] * std::conj(z[k - 1]) * Complex(0, -1));
    transform(step, false);
    static const std::vector<double> audio = bandPassResponse(kAudioLowHz, kAudioHighHz);
    for (size_t k = 0; k < kTotal; ++k)
        step[k] *= audio[k];
    transform(step, true);
    std::vector<double> heard(kTotal);
    for (size_t k = 0; k < kTotal; ++k)
        heard[k] = step[k].real() / double(kTotal);
    return heard;
}

// The spectrum of the measured stretch (its mean removed) under a four-term Blackman-Harris window,
// whose sidelobes lie below -92 dB; bins of kFs / kLength hertz.
template <class T> std::vector<double> powerSpectrum(const std::vector<T>& v) {
    double mean = 0;
    for (size_t k = 0; k < kLength; ++k)
        mean += double(v[kFrom + k]) / double(kLength);
    std::vector<Complex> x(kLength);
    for (size_t k = 0; k < kLength; ++k) {
        const double p = 2 * M_PI * double(k) / double(kLength);
        const double w =
            0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
        x[k] = w * (double(v[kFrom + k]) - mean);
    }
    transform(x, false);
    std::vector<double> power(kLength / 2);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(x[k]);
    return power;
}

constexpr double kBinHz = kFs / double(kLength);

// The 1 kHz tone in 300..3000 Hz: its SINAD (everything in the band over all of it but the tone, the
// tone being the bins of the window's main lobe) and its power, both dB.
struct ToneReading {
    double sinadDb, powerDb;
};
template <class T> ToneReading readTone(const std::vector<T>& v) {
    const std::vector<double> p = powerSpectrum(v);
    double tone = 0, rest = 0;
    for (size_t k = size_t(kAudioLowHz / kBinHz); k <= size_t(kAudioHighHz / kBinHz); ++k)
        (std::fabs(double(k) * kBinHz - kAudioHz) <= 5 * kBinHz ? tone : rest) += p[k];
    return {10 * std::log10((tone + rest) / rest), 10 * std::log10(tone)};
}

// The strongest line between 100 and 4500 Hz, dB relative to full scale.
double strongestLineDbfs(const std::vector<int16_t>& v) {
    const std::vector<double> p = powerSpectrum(v);
    double best = 0;
    for (size_t k = size_t(100 / kBinHz); k <= size_t(4500 / kBinHz); ++k)
        best = std::max(best, p[k]);
    // The window's coherent gain is 0.35875: a sine of amplitude a reads (a kLength 0.35875 / 2)^2.
    return 20 * std::log10(std::sqrt(best) / (kLength * 0.35875 / 2) / 32768.0);
}

// The receiver in FM with the LO side fixed (the station below the LO unless upper), the AGC off.
struct FmReceiver : DriverRig {
    explicit FmReceiver(bool iq, bool upper = false) : DriverRig(DemodMode::FM, iq) {
        state.VFOControl = true;
        state.IQSelectUpper = upper;
        state.AGCOn = false;
        state.FilterLo = kAudioLowHz;
        state.FilterHi = kAudioHighHz;
        setMode(DemodMode::FM);
    }
    // The played audio of the whole capture, or of its first blocks.
    std::vector<int16_t> receive(const Capture& c, size_t blocks = kBlocks) {
        std::vector<int16_t> out, a(kN), b(kN);
        for (size_t at = 0; at < blocks * kN; at += kN) {
            std::copy_n(c.a.begin() + long(at), kN, a.begin());
            std::copy_n(c.b.begin() + long(at), kN, b.begin());
            drivers.DataReady(a, b, kN);
            out.insert(out.end(), a.begin(), a.end());
        }
        return out;
    }
};

const char* chainName(bool iq) {
    return iq ? "I/Q chain" : "audio chain";
}

// One station through one chain, its capture seeded apart from every other's.
struct ToneCase {
    bool iq;
    Station station;
    uint32_t seed;
};

std::vector<ToneCase> toneCases() {
    const Station stations[] = {
        {3000, kNoiseFree}, {5000, kNoiseFree}, {8000, kNoiseFree}, {3000, 30}, {5000, 30}, {8000, 30},
        {3000, 20},         {5000, 20},         {8000, 20},         {3000, 10}, {5000, 10}, {8000, 10},
    };
    std::vector<ToneCase> cases;
    uint32_t seed = 1;
    for (bool iq : {true, false})
        for (const Station& s : stations)
            cases.push_back({iq, s, seed++});
    return cases;
}

void PrintTo(const ToneCase& t, std::ostream* os) {
    *os << chainName(t.iq) << ", ±" << t.station.deviation << " Hz, CNR " << t.station.cnrDb << " dB";
}

// Each case is a test of its own: the reference's transforms and a receiver's 64 blocks take a sanitized
// build seconds of a core, and all of them together more than a run at nice 19 beside other work is given.
class FmTone : public ::testing::TestWithParam<ToneCase> {};

} // namespace

// The AGC is off: once settled its gain is constant and leaves the ratio as it is, and it would take
// seconds of signal to settle. The tone comes out at the detector's scale, 4096 times the angle step.
TEST_P(FmTone, MatchesAnIdealDiscriminator) {
    const ToneCase& t = GetParam();
    const Station& s = t.station;
    const double scaleDb = 20 * std::log10(4096.0);
    const Capture c = capture(s, t.iq, t.seed);
    const ToneReading ideal = readTone(idealDiscriminator(c, t.iq));
    FmReceiver receiver(t.iq);
    const ToneReading got = readTone(receiver.receive(c));
    SCOPED_TRACE(testing::Message() << chainName(t.iq) << ", ±" << s.deviation << " Hz, CNR " << s.cnrDb
                                    << " dB: SINAD " << got.sinadDb << " dB, ideal " << ideal.sinadDb
                                    << " dB; level " << got.powerDb - ideal.powerDb - scaleDb << " dB");
    // Noise-free, the ideal reads little but the capture's 16-bit rounding.
    EXPECT_GE(got.sinadDb, s.cnrDb == kNoiseFree ? 35.0 : ideal.sinadDb - 3.0);
    EXPECT_NEAR(got.powerDb, ideal.powerDb + scaleDb, 1.0);
}

INSTANTIATE_TEST_SUITE_P(FmReception, FmTone, ::testing::ValuesIn(toneCases()),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             const ToneCase& t = info.param;
                             const std::string noise =
                                 t.station.cnrDb == kNoiseFree
                                     ? "NoiseFree"
                                     : "Cnr" + std::to_string(int(t.station.cnrDb)) + "dB";
                             return std::string(t.iq ? "IqChain" : "AudioChain") + "_Deviation" +
                                    std::to_string(int(t.station.deviation)) + "Hz_" + noise;
                         });

// A carrier at the IF, or off it as a mistuned station is, comes out as a level the audio filter takes
// away. The AGC is off: it would lift whatever the detector leaves, rounding included, to full scale.
TEST(FmReception, AnUnmodulatedCarrierInTheChannelGivesNoTone) {
    for (bool iq : {true, false}) {
        for (double offset : {0.0, 500.0, -700.0}) {
            FmReceiver receiver(iq);
            const double line = strongestLineDbfs(receiver.receive(capture({0, kNoiseFree, offset}, iq, 1)));
            EXPECT_LT(line, -50.0) << chainName(iq) << ", " << offset << " Hz off the IF";
        }
    }
}

// A carrier below the LO and an FM station above it, both 12 kHz away: the I/Q chain hears the side it is
// set to, the other cancelled with the image in the corrected sum.
TEST(FmReception, TheIqChainHearsOnlyTheSideOfTheLoItIsSetTo) {
    Capture c{std::vector<int16_t>(kTotal), std::vector<int16_t>(kTotal)};
    for (size_t k = 0; k < kTotal; ++k) {
        const double t = double(k) / kFs;
        const double station = 2 * M_PI * kCarrierHz * t + 3.0 * std::sin(2 * M_PI * kAudioHz * t);
        const Complex z =
            std::polar(kAmplitude / 2, 2 * M_PI * kCarrierHz * t) + std::polar(kAmplitude / 2, -station);
        c.a[k] = int16_t(std::lround(z.real()));
        c.b[k] = int16_t(std::lround(z.imag()));
    }
    // ±3 kHz: 4096 times the angle step's swing of 2 * 3 * sin(pi / 48).
    const double full = 4096 * 6 * std::sin(M_PI / 48);
    for (bool upper : {true, false}) {
        FmReceiver receiver(true, upper);
        const std::vector<int16_t> out = receiver.receive(c);
        const double got = level(std::vector<int16_t>(out.end() - kN * 8, out.end()), kAudioHz);
        if (upper)
            EXPECT_NEAR(got, full, 0.03 * full) << "the station above the LO";
        else
            EXPECT_LT(got, full / 100) << "the carrier below the LO";
    }
}

// The pair at the detector's input (display point 2) turns with the carrier at a steady magnitude, a
// quarter turn per sample at the IF. In the audio chain the pair is no longer limited to -16384, 0 and
// 16384: the limit kept only the signs of the two components, so the angle moved only at their zero
// crossings.
TEST(FmReception, TheDetectorIsHandedTheStationsAnalyticSignal) {
    for (bool iq : {true, false}) {
        SCOPED_TRACE(chainName(iq));
        FmReceiver receiver(iq);
        receiver.state.ScopeSource = ScopeSource::PostDemod;
        receiver.receive(capture({3000, kNoiseFree}, iq, 1), 8);
        const std::vector<float>&I = receiver.display.ch1, &Q = receiver.display.ch2;
        ASSERT_EQ(I.size(), size_t(kN));
        double lo = 1e300, hi = 0;
        int misplaced = 0;
        for (int k = 1; k < kN; ++k) {
            const Complex z(I[k], Q[k]), before(I[k - 1], Q[k - 1]);
            lo = std::min(lo, std::abs(z));
            hi = std::max(hi, std::abs(z));
            // ±3 kHz around 12 kHz: between 9/48 and 15/48 of a turn per sample, either way round.
            const double step = std::fabs(std::arg(z * std::conj(before))) / (2 * M_PI);
            if (step < 8.9 / 48 || step > 15.1 / 48) ++misplaced;
        }
        EXPECT_GT(lo, 0.98 * hi);
        EXPECT_EQ(misplaced, 0);
    }
}
