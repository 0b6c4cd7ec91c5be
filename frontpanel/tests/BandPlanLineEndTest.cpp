// Band plan files whose lines end otherwise than in CR LF, as copies and editors leave them: each loads
// as its CR LF twin, a save of the band unchanged leaves it byte for byte, and a save of one changed
// value changes that value's text alone.
#include <gtest/gtest.h>

#include <string>

#include "frame/ReceiverState.h"
#include "frontpanel/modBandPlan.h"
#include "platform/profile/testing/LineEnds.h"
#include "platform/profile/testing/TempFolder.h"

using modBandPlan::BandPlanStore;
using profile::testing::LineEndVariant;
using profile::testing::replacedFirst;
using profile::testing::TempFolder;

namespace {

// A band as a user writes it by hand; the program's own save makes the full file from it.
const std::string kHandPlan = "[MainBand]\r\nCaption=Ham\r\nDescription=Forty metres\r\nNumSubBands=0\r\n"
                              "[SubBand.0]\r\nCaption=40m\r\nFreqMin=7000000\r\nFreqMax=7200000\r\n"
                              "FreqCurrent=7040000\r\nDemodMode=2\r\n"
                              "[Preset.0.0]\r\nCaption=FT8\r\nFreqCurrent=7074000\r\nDemodMode=1\r\n";

// One band plan file in a folder of its own, loaded as a band selection loads it and its first preset
// pressed.
struct Loaded {
    TempFolder dir;
    std::vector<MainBandRec> bands;
    ReceiverState state;
    BandPlanStore store{bands, state, [] { return std::string("2026-12-10 13:45:00"); }};

    explicit Loaded(const std::string& bytes) {
        dir.write("Ham.bpl", bytes);
        bands.push_back(modBandPlan::newMainBand(dir.path(), "Ham.bpl", 0));
        store.InitBandPlanArrays(band());
        EXPECT_TRUE(store.LoadBandPlan(band()));
        store.LoadPresetOnDemand(0, 0, 0);
    }
    MainBandRec& band() { return bands[0]; }
    std::string file() const { return dir.read("Ham.bpl"); }
};

// The full file the program writes for the hand-made band, with CR LF line ends.
std::string programsPlan() {
    Loaded hand(kHandPlan);
    EXPECT_TRUE(hand.store.SaveBandPlan(hand.band()));
    return hand.file();
}

class BandPlanLineEnds : public ::testing::TestWithParam<LineEndVariant> {};

} // namespace

TEST_P(BandPlanLineEnds, LoadAsTheirCrLfTwinAndKeepTheirBytesThroughASave) {
    const std::string crlf = programsPlan();
    const std::string file = withLineEnds(crlf, GetParam());
    Loaded twin(crlf), loaded(file);
    const MainBandRec& a = twin.band();
    const MainBandRec& b = loaded.band();
    EXPECT_EQ(b.SubBand[0].FreqMin, 7000000);
    EXPECT_EQ(b.SubBand[0].Caption, "40m");
    EXPECT_EQ(b.SubBand[0].Preset[0].Settings.FreqCurrent, 7074000);
    EXPECT_EQ(b.Caption, a.Caption);
    EXPECT_EQ(b.Description, a.Description);
    EXPECT_EQ(b.NumSubBands, a.NumSubBands);
    EXPECT_EQ(b.ActiveSubBand, a.ActiveSubBand);
    EXPECT_EQ(b.Active, a.Active);
    EXPECT_EQ(b.SubBand, a.SubBand);

    ASSERT_TRUE(loaded.store.SaveBandPlan(loaded.band()));
    EXPECT_EQ(loaded.file(), file) << "a save of the band as loaded changed the file";

    loaded.band().SubBand[0].FreqMin = 7000100;
    ASSERT_TRUE(loaded.store.SaveBandPlan(loaded.band()));
    EXPECT_EQ(loaded.file(), replacedFirst(file, "FreqMin=7000000", "FreqMin=7000100"));
}

INSTANTIATE_TEST_SUITE_P(Files, BandPlanLineEnds, ::testing::ValuesIn(profile::testing::lineEndVariants()),
                         [](const auto& info) { return info.param.name; });
