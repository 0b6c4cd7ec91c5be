// The sliders' arithmetic: positions of live values, read-outs, and the angle's own value of pi.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/ConfigSliders.h"
#include "frame/testing/ScopedGermanUser.h"
#include "platform/runtime/Hooks.h"

namespace {

// A gain position is the gain times 10000, shown with four decimals: 12345 gives 1.2345. A phase
// position is hundredths of a degree. It is shown with two integer digits after the sign, so -50
// gives "-00.50 Degrees", and as radians with four decimals.
TEST(ConfigSliders, ReadOutsOfTheAmplitudeAndPhase) {
    // Default separators give the English read-outs, with a point as the decimal mark.
    const NumberFormat::Separators english;
    const struct {
        int32_t position;
        const char* gain;
    } gains[] = {{1, "0.0001"}, {10000, "1.0000"}, {20000, "2.0000"}, {12345, "1.2345"}};
    for (const auto& g : gains)
        EXPECT_EQ(config::gainText(config::gainOf(g.position), english), g.gain) << g.position;
    const struct {
        int32_t position;
        const char* degrees;
        const char* radians;
    } phases[] = {{0, "00.00 Degrees", "0.0000 Radians"},
                  {150, "01.50 Degrees", "0.0262 Radians"},
                  {-3000, "-30.00 Degrees", "-0.5236 Radians"},
                  {3000, "30.00 Degrees", "0.5236 Radians"},
                  {-50, "-00.50 Degrees", "-0.0087 Radians"}};
    for (const auto& p : phases) {
        EXPECT_EQ(config::degreesText(p.position, english), p.degrees) << p.position;
        EXPECT_EQ(config::radiansText(config::angleOf(p.position), english), p.radians) << p.position;
    }
    const NumberFormat::testing::ScopedGermanUser german;
    // Without a German locale the rest is skipped; the English checks above have run already.
    if (!german.active()) GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(config::gainText(1, NumberFormat::userSeparators()), "1,0000");
    EXPECT_EQ(config::degreesText(150, NumberFormat::userSeparators()), "01,50 Degrees");
}

TEST(ConfigSliders, AnglesUseTheFourteenDecimalPi) {
    // 18000 is 180.00 degrees, which gives the fourteen-decimal constant itself, and that is not
    // equal to M_PI.
    EXPECT_EQ(config::angleOf(18000), 3.14159265358979);
    EXPECT_NE(config::angleOf(18000), M_PI);
    // 573 is 5.73 degrees, converted to radians with the same constant.
    EXPECT_EQ(config::angleOf(573), 573 / 100.0 * 3.14159265358979 / 180);
}

TEST(ConfigSliders, LiveValuesTakeTheNearestPositionInsideTheSlider) {
    std::vector<std::string> log;
    // The second hook collects trace lines; values that fit inside their slider must write none.
    const runtime::ScopedHooks hooks{runtime::Hooks{{}, [&](const std::string& l) { log.push_back(l); }, {}}};
    EXPECT_EQ(config::phasePosition(0.1), 573); // 5.7296 degrees
    EXPECT_EQ(config::phasePosition(-0.1), -573);
    EXPECT_EQ(config::phasePosition(0), 0);
    EXPECT_EQ(config::balancePosition(1.0f), 10000);
    EXPECT_EQ(config::balancePosition(1.00005f), 10000); // halves go to even: 10000.5 -> 10000
    // A value given directly is rounded to the nearest position, with halves going to even:
    // 10001.5 gives 10002.
    EXPECT_EQ(config::sliderPosition(10001.5, config::kAmpBalanceRange, "x"), 10002);
    EXPECT_TRUE(log.empty());

    // Values outside a slider are clamped to its nearer end, and NaN goes to 0. The balance
    // slider's low end is 1, not 0, and the crystal load slider spans 0 to 255.
    const struct {
        double value;
        const config::SliderRange* range;
        int32_t position;
    } outside[] = {{1.0 * 100 / 3.14159265358979 * 180, &config::kPhaseAngleRange, 3000},
                   {-1e300, &config::kPhaseAngleRange, -3000},
                   {std::numeric_limits<double>::quiet_NaN(), &config::kPhaseAngleRange, 0},
                   {std::numeric_limits<double>::infinity(), &config::kAmpBalanceRange, 20000},
                   {0, &config::kAmpBalanceRange, 1},
                   {300, &config::kXtalCapRange, 255},
                   {-1, &config::kXtalCapRange, 0}};
    for (const auto& o : outside) {
        log.clear();
        EXPECT_EQ(config::sliderPosition(o.value, *o.range, "sld"), o.position) << o.value;
        // Each clamped value writes exactly one trace line.
        EXPECT_EQ(log.size(), 1u) << o.value;
    }
}

} // namespace
