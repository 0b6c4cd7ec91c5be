// The front panel's ports over the analyser, as the display panel joins them.
#include <gtest/gtest.h>

#include <cmath>

#include "display/AnalyserAdapters.h"
#include "display/tests/AnalyserFixture.h"
#include "platform/ui/testing/RecordingPicture.h"

namespace {

// A rebuild of the filters reaches the display: its curve stands high over the IF filter's pass band
// and low outside it.
TEST(AnalyserAdapters, TheFilterSetUpDrawsTheIfPassBandIntoTheFilterCurve) {
    AnalyserOn<ui::testing::RecordingPicture> r(1024, 300);
    r.setUp(1024, 300);
    r.state.MixerCentre = 12500;
    r.state.FilterHi = 3000;
    r.state.FilterLo = 300;
    const auto bank = Nerix::CreateFilterBank(r.wrappers, 12000);
    auto tables = frontpanel::DefaultFilterTables();
    display::AnalyserFilterCurve curve(r.a);
    frontpanel::FilterSetup setup(r.state, *bank, tables, &curve);
    setup.MakeFilters();

    const double hzPerBin = 23.4375;
    const int32_t low = bank->IfFilter.FLow, high = bank->IfFilter.FHigh;
    ASSERT_LT(low + 1000, high);
    const auto at = [&](double hz) { return r.a.FilterCurve()[static_cast<std::size_t>(hz / hzPerBin)]; };
    // In the log scale a gain of 1 stands at log10(12^2 + 1.01) x 0.89 x 5, no gain at log10(1.01) x 4.45.
    EXPECT_NEAR(at((low + high) / 2.0), std::log10(145.01) * 0.89 * 5, 0.5);
    EXPECT_LT(at(low - 2000), 0.5);
    EXPECT_LT(at(high + 2000), 0.5);
}

} // namespace
