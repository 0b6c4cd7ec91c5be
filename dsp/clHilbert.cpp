// Hilbert transformer.
#include "dsp/clHilbert.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Convert.h"

namespace {
// Load sizes the coefficient arrays from Taps and refuses Taps below 1 and a negative NumSamples
// before anything is allocated.
constexpr double kTwoPi = 6.28318530717958; // as the kernel's reference values were computed
}

int32_t clHilbert::Load(int32_t Taps, int32_t NumSamples) {
    // Cleared first, so any refusal below leaves the branches raising Object variable not set
    // until a later Load succeeds.
    loaded_ = false;
    if (Taps < 1 || NumSamples < 0) return runtime::err::kInvalidCall;
    dCoefs.assign(static_cast<size_t>(Taps) + 1, 0.0);
    sCoefs.assign(static_cast<size_t>(Taps) + 1, 0.0f);
    // The first Nzeros slots carry the previous block's last samples, and the block itself is
    // copied after them.
    sHistory.assign(static_cast<size_t>(Taps) + static_cast<size_t>(NumSamples) + 2, 0.0f);
    Nzeros = Taps;
    // For Taps 64 this is 32, the delay sDelaySamples applies so the straight branch lines up with
    // the transformer.
    Delay = runtime::CLng(Taps / 2.0);
    double gain = 0.0;
    // CalcCoefficients returns in gain the kernel's response at a quarter of the sampling rate.
    // Its inverse scales each output block, so that response becomes 1.
    CalcCoefficients(Taps, dCoefs, gain);
    if (gain == 0.0) {
        Gain = 0.0;
        sGain = 0.0f;
        return runtime::err::kDivisionByZero;
    }
    Gain = 1.0 / gain;
    sGain = static_cast<float>(Gain);
    nerix_.Dll().DoubleToSingle_D_2(dCoefs.data(), sCoefs.data(), Taps);
    numSamples_ = NumSamples;
    loaded_ = true;
    return 0;
}

// Taps are 1/i times the Hamming window, not 2/(pi i): Load's gain normalisation absorbs the factor.
void clHilbert::CalcCoefficients(int32_t Points, std::span<double> HCoeffs, double& Gain) {
    const int32_t c = runtime::CLng((Points - 1) / 2.0);
    // It writes indexes 1 to 2c - 1 and the centre c, which is all it writes when c is 0.
    if (c < 0 || static_cast<size_t>(c) >= HCoeffs.size() || static_cast<size_t>(2 * c) > HCoeffs.size())
        runtime::raise(runtime::err::kSubscriptOutOfRange, "clHilbert.CalcCoefficients");
    // Only odd offsets from the centre get taps; the centre and even offsets stay 0.
    HCoeffs[c] = 0.0;
    for (int32_t i = 1; i <= c - 1; ++i) {
        const double w = 0.54 - 0.46 * std::cos((c + i) * kTwoPi / (Points - 1));
        if (i % 2 == 1) {
            // Upper taps are the negatives of the lower ones, so the kernel is odd about c.
            HCoeffs[c + i] = -w / i;
            HCoeffs[c - i] = w / i;
        } else {
            HCoeffs[c + i] = 0.0;
            HCoeffs[c - i] = 0.0;
        }
    }
    double s = 0.0;
    bool toggle = false;
    // Sums the odd lower indexes with alternating signs. For Points 9 (c 4) it gives s = -H[1] +
    // H[3] = w1 - w3/3, so Gain = 2(w1 - w3/3). For Points 7 (c 3) the only term is H[1], which is
    // 0, so the result is 0.
    for (int32_t j = 1; j <= c - 1; j += 2) {
        if (toggle)
            s += HCoeffs[j];
        else
            s -= HCoeffs[j];
        toggle = !toggle;
    }
    // Negating after an odd number of terms makes the sign independent of how many odd indexes
    // there are.
    if (toggle) s = -s;
    // Doubled because the upper half mirrors the lower half, with negated taps and the conjugate
    // phase factors at a quarter of the rate.
    Gain = 2.0 * s;
}

void clHilbert::ClearHistory() noexcept {
    std::fill(sHistory.begin(), sHistory.end(), 0.0f);
    std::fill(sDelayLine.begin(), sDelayLine.end(), 0.0f);
}

void clHilbert::sTransform(std::span<const float> SamplesIn, std::span<float> SamplesOut,
                           int32_t NumSamples) {
    if (!loaded_) runtime::raise(runtime::err::kObjectNotSet, "clHilbert.sTransform");
    const int32_t n = NumSamples;
    if (n < Nzeros || n > numSamples_ || SamplesIn.size() < static_cast<size_t>(n) ||
        SamplesOut.size() < static_cast<size_t>(n))
        runtime::raise(runtime::err::kSubscriptOutOfRange, "clHilbert.sTransform");
    // The convolution reads Nzeros history samples before the block.
    nerix_.CopySingles(SamplesIn.data(), sHistory.data() + Nzeros, n);
    nerix_.Dll().sHilbert(sHistory.data(), sCoefs.data(), SamplesOut.data(), Nzeros, n);
    // Keeps the block's last Nzeros inputs for the next call; this read is why n must be at least
    // Nzeros.
    nerix_.CopySingles(SamplesIn.data() + (n - Nzeros), sHistory.data(), Nzeros);
    // Scales by sGain, the inverse of the design gain, applied after the convolution.
    nerix_.ScaleSingles(sGain, SamplesOut.data(), n);
}

void clHilbert::sDelaySamples(std::span<const float> SamplesIn, std::span<float> SamplesOut,
                              int32_t NumSamples) {
    if (!loaded_) runtime::raise(runtime::err::kObjectNotSet, "clHilbert.sDelaySamples");
    const int32_t n = NumSamples, d = Delay;
    if (d > n || static_cast<size_t>(d) > sDelayLine.size() || SamplesIn.size() < static_cast<size_t>(n) ||
        SamplesOut.size() < static_cast<size_t>(n))
        runtime::raise(runtime::err::kSubscriptOutOfRange, "clHilbert.sDelaySamples");
    // The output starts with the previous block's last d samples. For d 32 and n 2048, outputs 0
    // to 31 come from the delay line and 32 to 2047 are inputs 0 to 2015.
    nerix_.CopySingles(sDelayLine.data(), SamplesOut.data(), d);
    nerix_.CopySingles(SamplesIn.data(), SamplesOut.data() + d, n - d);
    // Saves inputs 2016 to 2047 for the next block.
    nerix_.CopySingles(SamplesIn.data() + (n - d), sDelayLine.data(), d);
}
