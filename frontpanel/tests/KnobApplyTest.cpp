// The knob apply routines that set what the receive chain reads.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/testing/DspFixture.h"
#include "frontpanel/KnobApply.h"

// The cases trace how the BFO knob sets its results. With HiSideLoActive the offset is +value;
// without it the offset is -value. The centre is 12000 + offset, except on the lower I/Q side,
// where it is 12000 - offset: for example 1000, not hi-side, I/Q lower gives offset -1000 and
// centre 13000. Half values round to even, so 2.5 gives 2 and -3.5 gives -4.
TEST(KnobApply, BfoSetsTheOffsetTheMixerCentreAndTheOscillatorIncrement) {
    struct Case {
        float value;
        bool hiSide, iq, upper;
        int32_t offset, centre;
    };
    const Case cases[] = {
        {1000.0f, true, false, false, 1000, 13000},   {0.0f, true, false, false, 0, 12000},
        {1000.0f, false, false, false, -1000, 11000}, {1000.0f, false, true, false, -1000, 13000},
        {1000.0f, false, true, true, -1000, 11000},   {2.5f, true, false, false, 2, 12002},
        {-3.5f, true, false, false, -4, 11996},
    };
    for (const Case& c : cases) {
        ReceiverState st;
        st.HiSideLoActive = c.hiSide;
        st.IQMode = c.iq;
        st.IQSelectUpper = c.upper;
        // SetBFO returns the offset it stored, so the caller can hand it on; test 47 passes it to
        // the IF-shift knob.
        EXPECT_EQ(MouseOverS::SetBFO(st, c.value), c.offset) << c.value;
        EXPECT_EQ(st.BfoOffset, c.offset);
        EXPECT_EQ(st.MixerCentre, c.centre) << c.value << c.hiSide << c.iq << c.upper;
        // The oscillator increment is the centre as a fraction of the 48000 rate, scaled by 2^30
        // and rounded to the nearest integer. For centre 13000 that is 2^30 * 13000 / 48000.
        EXPECT_EQ(st.NcoIncrement, int32_t(std::floor(std::ldexp(1.0, 30) / 48000.0 * c.centre + 0.5)));
        EXPECT_TRUE(st.FiltersDirty);
    }
    ReceiverState st;
    MouseOverS::SetBFO(st, 0.0f);
    // A default state with a zero BFO keeps the centre at 12000, and 2^30 * 12000 / 48000 = 2^28 =
    // 268435456.
    EXPECT_EQ(st.NcoIncrement, 268435456);
}

TEST(KnobApply, IfShiftMovesTheCentreAndLeavesTheIncrement) {
    ReceiverState st;
    // The 77 is a marker value: IF shift must leave the increment alone, so it must still read 77
    // afterwards.
    st.NcoIncrement = 77;
    MouseOverS::SetIFShift(st, 500.0f);
    // From a default state the centre is 12000 + 500.
    EXPECT_EQ(st.MixerCentre, 12500);
    EXPECT_EQ(st.NcoIncrement, 77);
    EXPECT_TRUE(st.FiltersDirty);
}

TEST(KnobApply, IfShiftStepsFromWhereTheBfoPutTheCentreOnEitherIqSide) {
    // The BFO knob hands the IF-shift knob its offset; a notch on it moves the centre by its step, where
    // on the lower I/Q side a centre taken as BaseIF + value would jump by twice the offset.
    for (const bool upper : {false, true}) {
        ReceiverState st;
        st.HiSideLoActive = true;
        st.IQMode = true;
        st.IQSelectUpper = upper;
        const int32_t offset = MouseOverS::SetBFO(st, 7000.0f);
        const int32_t centre = st.MixerCentre;
        // Asking for the BFO's own offset plus 20 must move the centre by exactly 20, whichever
        // I/Q side is selected.
        MouseOverS::SetIFShift(st, static_cast<float>(offset + 20));
        EXPECT_EQ(std::abs(st.MixerCentre - centre), 20) << "upper " << upper;
    }
}

TEST(KnobApply, VolumeSetsGainAttenuationOrNothing) {
    struct Case {
        float value;
        float attenuation;
        const char* caption; // nullptr: unchanged
    };
    // Each case starts from an attenuation of 123. At -30 the routine changes nothing and returns
    // no caption. Both -1 and 0 set 0 with caption "0.0". The other values set the attenuation
    // shown, with the caption given.
    const Case cases[] = {
        {-30.0f, 123.0f, nullptr}, {-100.0f, -100.0f, "-0.0"}, {-1000.0f, -1000.0f, "-20.0"},
        {0.0f, 0.0f, "0.0"},       {-1.0f, 0.0f, "0.0"},       {8000.0f, 9.0f, "+19.1"},
    };
    for (const Case& c : cases) {
        ReceiverState st;
        st.OutputAttenuation = 123.0f;
        const auto caption = MouseOverS::ApplyOutVol(st, c.value);
        EXPECT_EQ(st.OutputAttenuation, c.attenuation) << c.value;
        if (c.caption)
            EXPECT_EQ(caption.value_or("none"), c.caption) << c.value;
        else
            EXPECT_FALSE(caption.has_value()) << c.value;
    }
}

TEST(KnobApply, NoiseReductionLevelIsAFractionOfTheKnobRange) {
    ReceiverState st;
    // With 10000 as the value and as the second argument, the call returns 40 and stores a level
    // of 0.4.
    EXPECT_FLOAT_EQ(MouseOverS::SetNB(st, 10000.0f, 10000.0f, 0.0f), 40.0f);
    EXPECT_FLOAT_EQ(st.NbLevel, 0.4f);
    // Equal second and third arguments make an empty range, and the routine throws rather than
    // divide by it.
    EXPECT_THROW(MouseOverS::SetNB(st, 1.0f, 5.0f, 5.0f), runtime::RuntimeError);
}

TEST(KnobApply, AgcDecayRoundsToEvenMillisecondsAndHoldsTheRampToTheBlock) {
    struct Case {
        float value;
        int32_t ms, samples;
    };
    // The milliseconds are value / 10, rounded half to even: 25 gives 2 and 35 gives 4. The ramp
    // is 48 samples per millisecond (2 -> 96, 20 -> 960), capped at 2048 and floored at 0, so -50
    // gives -5 ms and a 0-sample ramp.
    for (const Case c : {Case{25, 2, 96}, Case{35, 4, 192}, Case{200, 20, 960}, Case{1000000, 100000, 2048},
                         Case{-50, -5, 0}}) {
        ReceiverState st;
        EXPECT_EQ(MouseOverS::SetAGCDecay(st, c.value), c.ms) << c.value;
        EXPECT_EQ(st.AgcDecayMs, c.ms);
        EXPECT_EQ(st.AgcRampLength, c.samples) << c.value;
    }
}

TEST(KnobApply, AgcAttackWritesALineFromOneToZeroOverTheHistory) {
    struct Case {
        float value;
        int32_t length;
    };
    // A value of 0 still yields a history of 1, and 100000 is capped at the 2048 entries of the
    // weights array.
    for (const Case c : {Case{5, 12}, Case{100, 234}, Case{0, 1}, Case{100000, 2048}}) {
        DspLibraries libs;
        ReceiverState& st = libs.state;
        // The -7 fill is a sentinel, used to show that entries past the history length are left
        // untouched.
        st.AgcHistoryWeights.fill(-7.0f);
        // The return value is the attack in the routine's own units, value / 10.
        EXPECT_FLOAT_EQ(MouseOverS::SetAGCAttack(st, libs.wrappers, c.value), c.value / 10.0f);
        ASSERT_EQ(st.AgcHistoryLength, c.length) << c.value;
        const int32_t L = c.length;
        for (int32_t i = 0; i < L; ++i)
            ASSERT_NEAR(st.AgcHistoryWeights[i], L == 1 ? 0.0 : 1.0 - double(i) / (L - 1), 1e-6) << i;
        if (L < 2048) {
            EXPECT_EQ(st.AgcHistoryWeights[L], -7.0f);
        }
    }
}

TEST(KnobApply, FilterKnobsSetTheEdgesAndTheTableRowOfTheModes) {
    ReceiverState st;
    auto tables = frontpanel::DefaultFilterTables();
    // Half values round to even here too: 2999.5 gives 3000 and 300.5 gives 300.
    MouseOverS::lblFilterHi_Wheel(st, 2999.5f);
    MouseOverS::lblFilterLo_Wheel(st, 300.5f);
    EXPECT_EQ(st.FilterHi, 3000);
    EXPECT_EQ(st.FilterLo, 300);
    st.IFFilterMode = 1;
    st.DemodMode = 2;
    // The IF edges are written into the table row chosen by [IFFilterMode][DemodMode] as well as
    // into the state.
    MouseOverS::SetIFHi(st, tables, 4100.0f);
    MouseOverS::SetIFLo(st, tables, 250.0f);
    EXPECT_EQ(tables.IfFilterTable[1][2].Hi, 4100);
    EXPECT_EQ(tables.IfFilterTable[1][2].Lo, 250);
    EXPECT_EQ(tables.IfFilterTable[2][2].Hi, 0); // the Track row is another row
    EXPECT_EQ(st.IFFilterHi, 4100);
    EXPECT_EQ(st.IFFilterLo, 250);
    st.IFFilterMode = 3;
    // IFFilterMode 3 has no row in the tables, so the routine throws.
    EXPECT_THROW(MouseOverS::SetIFHi(st, tables, 1.0f), runtime::RuntimeError);
}
