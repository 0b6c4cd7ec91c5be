// The LO side a fixed-LO receiver takes: decided once for each tuning, held while nothing moves.
#include <gtest/gtest.h>

#include "frame/LoSide.h"

namespace {

constexpr int32_t kLo = 7'055'000;

TEST(LoSide, ADecisionIsTakenOnlyWhenTheTuningAsksAnew) {
    ReceiverState st;
    st.DemodMode = DemodMode::USB;
    EXPECT_EQ(decideLoSide(st, 70'500'000, kLo), std::optional<bool>(false));
    // The user's "IQ Upper" box holds while the tuning stays.
    st.IQSelectUpper = true;
    EXPECT_EQ(decideLoSide(st, 70'500'000, kLo), std::nullopt);
    EXPECT_TRUE(st.IQSelectUpper);
    // Away from the LO another mode asks nothing new; on it, it does.
    st.DemodMode = DemodMode::LSB;
    EXPECT_EQ(decideLoSide(st, 70'500'000, kLo), std::nullopt);
    EXPECT_EQ(decideLoSide(st, 70'550'000, kLo), std::optional<bool>(false));
    st.DemodMode = DemodMode::USB;
    EXPECT_EQ(decideLoSide(st, 70'550'000, kLo), std::optional<bool>(true));
    EXPECT_TRUE(st.IQSelectUpper);
    // Another model's LO asks anew for the same tuning.
    EXPECT_EQ(decideLoSide(st, 70'550'000, 3'527'000), std::optional<bool>(true));
    EXPECT_EQ(st.LoSide.LoHz, 3'527'000);
}

// The IF filter's pass band lies on the side's own side of its centre: a side turned over asks for the
// filters' rebuild, a side kept does not.
TEST(LoSide, ASideTurnedOverAsksForTheFiltersRebuild) {
    ReceiverState st;
    st.DemodMode = DemodMode::USB;
    const struct {
        int32_t tuned;
        bool rebuild;
    } steps[] = {{70'500'000, false},
                 {70'400'000, false},
                 {70'600'000, true},
                 {70'700'000, false},
                 {70'450'000, true}};
    for (const auto& s : steps) {
        st.FiltersDirty = false;
        decideLoSide(st, s.tuned, kLo);
        EXPECT_EQ(st.FiltersDirty, s.rebuild) << s.tuned;
    }
}

TEST(LoSide, TheVfoIsAnsweredTheDecidedSideOnlyWhereTheReceiverChoosesIt) {
    ReceiverState st;
    ReceiverLoSide side(st);
    st.DemodMode = DemodMode::USB;
    EXPECT_EQ(side.HiSideFor(70'740'000, kLo), std::optional<bool>(false));
    // Asked again for the same tuning, after the user's box: the side the tuning took.
    st.IQSelectUpper = false;
    EXPECT_EQ(side.HiSideFor(70'740'000, kLo), std::optional<bool>(false));
    st.VFOControl = true;
    EXPECT_EQ(side.HiSideFor(70'500'000, kLo), std::nullopt);
}

} // namespace
