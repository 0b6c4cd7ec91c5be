// The audio chain of the receive path in every mode on a single-channel IF at 12 kHz, with the filters
// as the filter set-up designs them for the mode; levels measured by direct correlation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "frontpanel/testing/DriverRig.h"

namespace {

// Block length in samples; run hands DoDSP this many samples per call.
constexpr int kN = 2048;
// Sample rate used only to turn a sample index into time. The 12 kHz carriers of the signals below
// lie at a quarter of it.
constexpr double kFs = 48000.0;
using Signal = std::function<double(double t)>;

// The path with nothing connected: the chain is called directly, block by block.
struct AudioRig : rig::StartupParts {
    // The filter edges, AGC and LO side go into state before setMode runs. The first
    // AgcHistoryLength peak-history entries are filled with 16383 before any block is processed.
    explicit AudioRig(int32_t mode, bool hiSide = false) {
        state.FilterLo = 300;
        state.FilterHi = 3000;
        state.HiSideLoActive = hiSide;
        state.AGCOn = true;
        MouseOverS::SetAGCAttack(state, wrappers, 50);
        MouseOverS::SetAGCDecay(state, 20);
        std::fill(state.AgcPeakHistory.begin(), state.AgcPeakHistory.begin() + state.AgcHistoryLength,
                  16383.0f);
        setMode(mode);
    }
    // Sets the notch's edges on the bank's notch filter, designs it, and arms it. The tests pair
    // type 1 with IF edges (10950 to 11050) and type 0 with audio edges (950 to 1050).
    void designNotch(int32_t low, int32_t high, int32_t type) {
        bank->NotchFilter.FLow = low;
        bank->NotchFilter.FHigh = high;
        bank->NotchFilter.MakeFilter();
        bank->NotchFilter.Active = true;
        state.NotchType = type;
    }
    // Runs blocks of the signal through DoDSP and returns the last output block.
    std::vector<int16_t> run(const Signal& s, int blocks = 8) {
        // Block n's sample k is taken at time (n*kN+k)/kFs, so the signal runs on without a jump
        // across blocks; block 1 starts at 2048/48000, about 42.7 ms. The vector returned is a,
        // the buffer passed to DoDSP as its first argument.
        std::vector<int16_t> a(kN), b(kN);
        for (int n = 0; n < blocks; ++n) {
            for (int k = 0; k < kN; ++k)
                a[k] = int16_t(std::lround(s(double(n * kN + k) / kFs)));
            chain.DoDSP(a.data(), b.data(), kN);
        }
        return a;
    }
    // The path is declared before chain, so the chain reference binds to an already built path.
    // BlockDriverPorts{} leaves every driver port unconnected.
    Nerix::ReceivePath path{state, wrappers, *bank, nco, profiler, Nerix::BlockDriverPorts{}};
    Nerix::ReceiveChain& chain = path.Chain();
};

// Amplitude of the tone at hz, measured over the whole block.
double level(const std::vector<int16_t>& v, double hz) {
    return toneAmplitude(std::span<const int16_t>(v), hz);
}

Signal tone(double hz, double amplitude = 8000.0) {
    return [=](double t) { return amplitude * std::cos(2 * M_PI * hz * t); };
}
Signal plus(Signal a, Signal b) {
    return [=](double t) { return a(t) + b(t); };
}
// Carrier at 12000 Hz with phase 0.3 and an envelope of 8000·(1+depth·cos). With depth 0.5 it
// peaks at 12000, inside the int16 range.
Signal amCarrier(double depth, double audio) {
    return [=](double t) {
        return 8000.0 * (1.0 + depth * std::cos(2 * M_PI * audio * t)) *
               std::cos(2 * M_PI * 12000.0 * t + 0.3);
    };
}
// The phase index is deviation/audio. With 2000 and 1000 that is 2 rad, swinging the frequency
// ±2000 Hz around 12000.
Signal fmCarrier(double deviation, double audio) {
    return [=](double t) {
        return 12000.0 *
               std::cos(2 * M_PI * 12000.0 * t + deviation / audio * std::sin(2 * M_PI * audio * t));
    };
}

} // namespace

// Mode 1 takes the 11000 tone to 1000 Hz, 12000−11000. Mode 2 takes 12800 to 800 Hz. Each mode
// must leave the strongest output within 30 Hz of the expected tone, at a level above 1000, with
// DspBusy cleared.
TEST(AudioChain, EveryModeBringsTheModulatingToneOutAtItsFrequency) {
    struct Case {
        int32_t mode;
        Signal input;
        double audio;
    };
    const Case cases[] = {
        {0, amCarrier(0.5, 1000), 1000},  {5, amCarrier(0.5, 1000), 1000}, {6, amCarrier(0.5, 1000), 1000},
        {7, amCarrier(0.5, 800), 800},    {1, tone(11000), 1000},          {2, tone(12800), 800},
        {4, fmCarrier(2000, 1000), 1000}, {3, tone(1200), 1200},
    };
    for (const Case& c : cases) {
        AudioRig rig(c.mode);
        const auto out = rig.run(c.input);
        EXPECT_NEAR(strongest(out), c.audio, 30.0) << "mode " << c.mode;
        EXPECT_GT(level(out, c.audio), 1000.0) << "mode " << c.mode;
        EXPECT_FALSE(rig.state.DspBusy);
    }
}

TEST(AudioChain, SidebandsPassTheirOwnSideAndRejectTheOther) {
    // The wanted tone lands on 1000 Hz, the mirror tone would land on 1500 Hz. With the LO on the low
    // side the upper sideband lies below the IF centre, as the IF filter's edges place it.
    struct Case {
        int32_t mode;
        bool hiSide;
        double wanted, mirror;
    };
    // With a low-side LO in mode 1, 11000 lies 1000 Hz below the 12000 centre and 13500 lies 1500
    // Hz above. The high-side case and mode 2 swap these places.
    for (const Case c : {Case{1, false, 11000, 13500}, Case{1, true, 13000, 10500},
                         Case{2, false, 13000, 10500}, Case{2, true, 11000, 13500}}) {
        AudioRig rig(c.mode, c.hiSide);
        const auto out = rig.run(plus(tone(c.wanted), tone(c.mirror)));
        const double pass = level(out, 1000), reject = level(out, 1500);
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.hiSide);
        EXPECT_GT(pass, 2000.0);
        // Below −30 dB the mirror's amplitude is under about 3.2 % of the wanted tone's.
        EXPECT_LT(20 * std::log10(reject / pass), -30.0);
    }
}

TEST(AudioChain, SidebandThroughTheOscillatorWhenTheBfoMovesTheCentre) {
    AudioRig rig(1);
    MouseOverS::SetBFO(rig.state, 500.0f); // low-side LO: centre 11500
    ASSERT_EQ(rig.state.MixerCentre, 11500);
    // The filters are designed again after the BFO moves the centre. 10500 then lies 1000 Hz below
    // 11500 and 13000 lies 1500 Hz above it.
    rig.setup.MakeFilters();
    const auto out = rig.run(plus(tone(10500), tone(13000)));
    EXPECT_LT(20 * std::log10(level(out, 1500) / level(out, 1000)), -30.0);
    EXPECT_GT(level(out, 1000), 2000.0);
}

TEST(AudioChain, IfAndAfNotchesRemoveATone) {
    struct Case {
        int32_t low, high, type;
    };
    // The 11000 tone comes out at 1000 Hz and the 10300 tone at 1700 Hz. Only the first falls
    // inside either notch.
    for (const Case c : {Case{10950, 11050, 1}, Case{950, 1050, 0}}) {
        AudioRig rig(1);
        rig.designNotch(c.low, c.high, c.type);
        const auto out = rig.run(plus(tone(11000), tone(10300)));
        SCOPED_TRACE(c.type);
        EXPECT_GT(level(out, 1700), 2000.0);
        EXPECT_LT(20 * std::log10(level(out, 1000) / level(out, 1700)), -30.0);
    }
}

TEST(AudioChain, NoiseReductionLowersTheNoiseFloorUnderATone) {
    double snr[2];
    for (int on = 0; on < 2; ++on) {
        AudioRig rig(1);
        rig.state.NBOn = on == 1;
        MouseOverS::SetNB(rig.state, 5000.0f, 10000.0f, 0.0f); // 0.2
        // Both passes use seed 9, so the on and off runs see the same noise samples.
        std::mt19937 rng(9);
        std::normal_distribution<double> noise(0.0, 1500.0);
        const auto out =
            rig.run([&](double t) { return 6000.0 * std::cos(2 * M_PI * 11000.0 * t) + noise(rng); });
        double floor = 0;
        // Twenty bins from 1800 to 2750 Hz, each divided by 20, give the mean floor.
        for (double hz = 1800; hz < 2800; hz += 50)
            floor += level(out, hz) / 20.0;
        snr[on] = 20 * std::log10(level(out, 1000) / floor);
    }
    EXPECT_GT(snr[1] - snr[0], 6.0) << snr[0];
}

TEST(AudioChain, FeedsTheDisplayAtTheChosenPointAndSendsTheEngineItsAttenuation) {
    struct Scope : Nerix::SpectrumSink {
        bool Active() const override { return true; }
        void SetIQMode(bool iq) override { iqMode = iq; }
        bool IQMode() const override { return iqMode; }
        void LoadSamples_S(const float* a, const float* b) override {
            // The scope keeps the float samples it is handed.
            ch1.assign(a, a + kN);
            ch2.assign(b, b + kN);
        }
        // Any int16 load fails the test, so the display must be fed through LoadSamples_S.
        void LoadSamples_INT16(const int16_t*, const int16_t*) override { ADD_FAILURE(); }
        double FStart() const override { return 0; }
        double FEnd() const override { return 24000; }
        void SetFOffset(int32_t hz) override { offset = hz; }
        void SetReverseSpectrum(bool r) override { reverse = r; }
        void RequestRedraw() override {}
        bool iqMode = true, reverse = false;
        int32_t offset = 0;
        std::vector<float> ch1, ch2;
    } scope;
    struct Tuning : TuningPort {
        int32_t TunedFrequency() const override { return 71000005; }
        std::optional<double> OscillatorBase() const override { return std::nullopt; }
        int32_t IFFrequency() const override { return 0; }
        void SetHiSideLo(bool) override {}
        void Refresh() override {}
    } tuning;
    struct Engine : Nerix::OutputAttenuationSink {
        // Starts at 1 so that a value of −2500 proves the sink was called.
        int32_t last = 1;
        void SetOutputAttenuation(int32_t v) override { last = v; }
    } engine;
    AudioRig rig(1, true);
    // The second port is left null. The scope is fed at ScopeSource 1 and receives one block.
    rig.chain.Ports = {&scope, nullptr, &tuning, &engine};
    rig.state.ScopeSource = 1;
    rig.state.OutputAttenuation = -2500.0f;
    const auto in = tone(11000);
    rig.run(in, 1);
    EXPECT_FALSE(scope.iqMode);
    EXPECT_TRUE(scope.reverse);
    EXPECT_EQ(scope.offset, 7088000);              // 7100000.5 - 12000, the half to even
    // Rounding to int16 moves a sample by at most 0.5, hence the tolerance.
    EXPECT_NEAR(scope.ch1[10], in(10 / kFs), 0.5); // before the IF filter (off here, so both alike)
    EXPECT_EQ(engine.last, -2500);
}

TEST(AudioChain, AFailingDisplayNeverSilencesTheAudio) {
    struct BrokenScope : Nerix::SpectrumSink {
        bool Active() const override { return true; }
        void SetIQMode(bool) override { runtime::raise(runtime::err::kObjectNotSet, "scope"); }
        bool IQMode() const override { return false; }
        void LoadSamples_S(const float*, const float*) override {
            runtime::raise(runtime::err::kObjectNotSet, "scope");
        }
        void LoadSamples_INT16(const int16_t*, const int16_t*) override {
            runtime::raise(runtime::err::kObjectNotSet, "scope");
        }
        double FStart() const override { return 0; }
        double FEnd() const override { return 0; }
        void SetFOffset(int32_t) override {}
        void SetReverseSpectrum(bool) override {}
        void RequestRedraw() override {}
    } broken;
    // The broken scope raises from SetIQMode and from both loads. The test requires the audio to
    // match the rig with no scope sample for sample, and DspBusy to be cleared afterwards.
    AudioRig plain(1), withScope(1);
    withScope.chain.Ports.Spectrum = &broken;
    withScope.state.ScopeSource = 2;
    const auto a = plain.run(tone(11000), 3), b = withScope.run(tone(11000), 3);
    EXPECT_EQ(a, b);
    EXPECT_GT(level(b, 1000), 2000.0);
    EXPECT_FALSE(withScope.state.DspBusy);
}
