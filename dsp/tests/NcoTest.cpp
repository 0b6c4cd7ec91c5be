// The oscillator: pinned first samples, continuity, negative increments, both oscillators.
#include "dsp/testing/DspFixture.h"

#include "dsp/NerixNCO.h"

namespace {

using Nerix::kBlockPoints;

// An NCO bound to a library build without the oscillator entry point, so it must compute samples
// itself. InitNCO(30, 16, 2048) matches the rule the tests check: a 30-bit phase, whose top 16
// bits select the angle, over 2048-sample blocks.
struct OwnOscillator {
    ReceiverState state;
    nerixdll::NerixDll nerix{NERIX_TEST_NERIX_WITHOUT_OSCILLATOR_LIB};
    nspdll::NspDll nsp{NERIX_TEST_NSP_LIB};
    Nerix::Wrappers wrappers{state, nerix, nsp};
    Nerix::NCO nco{wrappers};
    std::vector<float> s = std::vector<float>(kBlockPoints), c = std::vector<float>(kBlockPoints);
    OwnOscillator() { nco.InitNCO(30, 16, 2048); }
    void block(int32_t increment, float amplitude = 1.0f) {
        state.NcoIncrement = increment;
        nco.MakeNCO(increment, s.data(), c.data(), amplitude);
    }
};

TEST(NCO, FallsBackToItsOwnOscillatorWhenTheLibraryLacksInitDDS) {
    OwnOscillator o;
    EXPECT_FALSE(o.state.NcoAvailable);
    DspLibraries libs;
    Nerix::NCO withLibrary(libs.wrappers);
    withLibrary.InitNCO(30, 16, 2048);
    EXPECT_TRUE(libs.state.NcoAvailable);
}

// 1 << 28 is a quarter of the 2^30 phase turn, so each sample moves 90 degrees. The first sample
// is already one step on, at 90 degrees, giving sin 1 and cos 0. Since 2048 is a multiple of 4,
// the pattern k % 4 also proves the phase carries over between blocks.
TEST(NCO, OwnOscillatorStartsOneStepPastZeroAndRunsOnAcrossBlocks) {
    OwnOscillator o;
    o.block(1 << 28);
    const float sin4[] = {1, 0, -1, 0}, cos4[] = {0, -1, 0, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(o.s[k], sin4[k], 1e-11);
        EXPECT_NEAR(o.c[k], cos4[k], 1e-11);
    }
    for (int block = 0; block < 2; ++block) {
        for (int k = 0; k < kBlockPoints; ++k) {
            ASSERT_NEAR(o.s[k], sin4[k % 4], 1e-7) << block << " " << k;
            ASSERT_NEAR(o.c[k], cos4[k % 4], 1e-7) << block << " " << k;
        }
        o.block(1 << 28);
    }
}

// Against sin and cos of the accumulated phase, over several blocks and increments.
TEST(NCO, BothOscillatorsFollowThePhaseRuleIncludingNegativeIncrements) {
    for (bool library : {false, true}) {
        // An increment of 0 stays at phase 0 (sin 0, cos 1). An increment of 1 reaches only 6144
        // after three blocks, which is below 2^14, so the angle index stays 0. 536870911 is one
        // short of half a turn.
        for (int32_t increment : {268435456, 22369621, -22369621, 0, 1, 536870911}) {
            // A fresh phase for each increment.
            OwnOscillator fresh;
            DspLibraries freshLibs;
            Nerix::NCO freshLib(freshLibs.wrappers);
            freshLib.InitNCO(30, 16, 2048);
            std::vector<float> s(kBlockPoints), c(kBlockPoints);
            uint32_t phase = 0;
            for (int block = 0; block < 3; ++block) {
                if (library) {
                    freshLibs.state.NcoIncrement = increment;
                    freshLib.MakeNCO(increment, s.data(), c.data(), 1.0f);
                } else {
                    fresh.block(increment);
                    s = fresh.s;
                    c = fresh.c;
                }
                for (int k = 0; k < kBlockPoints; ++k) {
                    // Casting to uint32_t wraps a negative increment modulo 2^32, and the 30-bit
                    // mask then leaves a modular step. For example, the first step of -22369621
                    // gives 2^30 - 22369621.
                    phase = (phase + static_cast<uint32_t>(increment)) & ((1u << 30) - 1);
                    const double angle = 2 * M_PI * (phase >> 14) / 65536.0;
                    ASSERT_NEAR(s[k], std::sin(angle), 2e-6) << library << " " << increment << " " << k;
                    ASSERT_NEAR(c[k], std::cos(angle), 2e-6) << library << " " << increment << " " << k;
                }
            }
        }
    }
}

// The tolerance allows one angle step. For a phase p that is not a multiple of 2^14, the mirrored
// phase 2^30 - p truncates to 65535 - (p >> 14), which is one step (about 9.6e-5 rad) away from
// the exact mirror.
TEST(NCO, NegativeIncrementMirrorsTheSine) {
    OwnOscillator up, down;
    up.block(22369621);
    down.block(-22369621);
    for (int k = 0; k < kBlockPoints; ++k) {
        ASSERT_NEAR(down.s[k], -up.s[k], 2e-4);
        ASSERT_NEAR(down.c[k], up.c[k], 2e-4);
    }
}

TEST(NCO, PhaseWrapsAtThirtyBits) {
    OwnOscillator o;
    o.block((1 << 30) - 1); // 2048 steps of one short of a turn leave the phase at 2^30 - 2048
    // The first sample has phase 2^30 - 1, whose top 16 bits are 65535.
    EXPECT_NEAR(o.s[0], std::sin(2 * M_PI * 65535 / 65536.0), 1e-6);
    o.block(1); // sample 2046 reaches 2^30 - 1, sample 2047 wraps to 0
    EXPECT_NEAR(o.s[2046], std::sin(2 * M_PI * 65535 / 65536.0), 1e-6);
    // Phase 0 gives exactly 0 and 1, so an exact comparison holds here.
    EXPECT_EQ(o.s[2047], 0.0f);
    EXPECT_EQ(o.c[2047], 1.0f);
}

// With a quarter-turn step, s[0] is sin 90 degrees and c[3] is cos 360 degrees; both are 1 scaled
// to 0.5. The library oscillator ignores the amplitude, so its s[0] stays 1.
TEST(NCO, AmplitudeScalesOnlyTheOwnOscillator) {
    OwnOscillator o;
    o.block(1 << 28, 0.5f);
    EXPECT_NEAR(o.s[0], 0.5f, 1e-7);
    EXPECT_NEAR(o.c[3], 0.5f, 1e-7);

    DspLibraries libs;
    Nerix::NCO withLibrary(libs.wrappers);
    withLibrary.InitNCO(30, 16, 2048);
    std::vector<float> s(kBlockPoints), c(kBlockPoints);
    withLibrary.MakeNCO(1 << 28, s.data(), c.data(), 0.5f);
    EXPECT_NEAR(s[0], 1.0f, 1e-7);
}

} // namespace
