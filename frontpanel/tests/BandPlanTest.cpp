// The band plan store against small band plan files: what a load gives, what a save writes, and the
// files it must never damage.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <functional>
#include <locale>
#include <ostream>
#include <sstream>

#include "frame/clsINIFile.h"
#include "frontpanel/modBandPlan.h"
#include "platform/profile/IniFile.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/testing/BoundedChild.h"
#include "platform/profile/testing/TempFolder.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

using modBandPlan::BandPlanStore;
using profile::testing::TempFolder;

namespace {

constexpr const char* kNow = "2026-12-10 13:45:00";

// Reads a fixture file's bytes unchanged from the BANDPLAN_FIXTURES folder. The tests use these
// bytes both as a load's input and as the reference a protected file must still match afterwards.
std::string fixture(const std::string& name) {
    return TempFolder::readFile(std::string(BANDPLAN_FIXTURES) + "/" + name);
}

// Band plan files in a folder of their own, the records made as the start-up makes them, and a store
// whose trace lines and message-loop pumps the test sees.
struct Plan {
    // Each Plan owns its own folder. A second Plan in a test ("again") sees a saved file only when
    // the test copies the bytes across with add.
    TempFolder dir;
    std::vector<std::string> log;
    // When set, this runs at each message-loop pump. A test can use it to act while a load is
    // still in progress.
    std::function<void()> onPump;
    int pumps = 0;
    // The hooks are declared after log, onPump and pumps and before store. Members are built in
    // declaration order, so every field a hook touches exists before the store can call it, and
    // the store is destroyed before the hooks are removed. The first lambda is the pump, the
    // second the trace sink, and the third is left empty.
    runtime::ScopedHooks hooks{runtime::Hooks{[this] {
                                                  ++pumps;
                                                  if (onPump) onPump();
                                              },
                                              [this](const std::string& line) { log.push_back(line); },
                                              {}}};
    MainBandArray MainBands;
    ReceiverState State;
    BandPlanStore store{MainBands, State, [] { return std::string(kNow); }};

    // add returns a reference to back(). Tests keep references such as other and full across later
    // add calls. Reserving room for eight bands keeps push_back from reallocating, so those
    // references stay valid. No test here adds more than three bands.
    Plan() { MainBands.reserve(8); }

    // The file is written first, then the record is built with Index set to the current size. A
    // band's Index therefore equals its position in MainBands, which is the first argument
    // LoadPresetOnDemand takes: 0 for the first band added, 1 for the second.
    MainBandRec& add(const std::string& fileName, std::string_view bytes) {
        dir.write(fileName, bytes);
        MainBands.push_back(
            modBandPlan::newMainBand(dir.path(), fileName, static_cast<int32_t>(MainBands.size())));
        return MainBands.back();
    }
    MainBandRec& addFixture(const std::string& name) { return add(name, fixture(name)); }
    // As a band selection does.
    MainBandRec& select(MainBandRec& band) {
        // The arrays are reset before the load, as a band selection does. EXPECT rather than
        // ASSERT lets a failed load still report what the records hold.
        store.InitBandPlanArrays(band);
        EXPECT_TRUE(store.LoadBandPlan(band));
        return band;
    }
    // Every preset in use read on demand, as pressing each of them does.
    void pressAllPresets(const MainBandRec& band) {
        // NumSubBands is used as the last index, not as a count, so the loop includes it: full.bpl
        // has NumSubBands 17 and the loop visits sub-bands 0 to 17. Only presets whose short-key
        // FreqCurrent is above 0 are pressed. Presets reading -1 or 0 are skipped, like the
        // "unused" row with 0.
        for (int32_t i = 0; i <= band.NumSubBands; ++i) {
            for (int32_t j = 0; j < 12; ++j) {
                if (band.SubBand[static_cast<std::size_t>(i)]
                        .Preset[static_cast<std::size_t>(j)]
                        .Settings.FreqCurrent > 0)
                    store.LoadPresetOnDemand(band.Index, i, j);
            }
        }
    }
    // A substring match against any trace line. Tests can therefore check a file path, a key=value
    // pair or a reason without knowing the full wording.
    bool logged(const std::string& part) const {
        for (const auto& line : log) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// The index is only cast, never checked. Callers stay within the 19 sub-bands, and preset callers
// within the 12 presets each.
SubBandRec& sub(MainBandRec& band, int i) {
    return band.SubBand[static_cast<std::size_t>(i)];
}
PresetRec& preset(MainBandRec& band, int i, int j) {
    return sub(band, i).Preset[static_cast<std::size_t>(j)];
}

// Splits on CRLF pairs only. A lone CR or LF stays inside its line. A trailing CRLF yields an
// empty last element, so "a\r\nb\r\n" gives {"a", "b", ""}. Text with no CRLF gives one element.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        lines.push_back(text.substr(pos, end - pos));
    lines.push_back(text.substr(pos));
    return lines;
}

// Records compared without the flags that say where a block came from.
void forgetOrigin(MainBandRec& band) {
    // A band that was loaded and edited carries Loaded and Dirty flags, while a band freshly
    // reread from the saved file carries only Loaded. Clearing both on every sub-band and preset,
    // used or not, lets the test compare values alone.
    for (auto& s : band.SubBand) {
        s.Settings.Dirty = s.Settings.Loaded = false;
        for (auto& p : s.Preset)
            p.Settings.Dirty = p.Settings.Loaded = false;
    }
}

// One row per fixture, holding the main-band keys a load must give.
struct BandCase {
    const char* file;
    const char* caption;
    const char* description;
    bool active;
    int32_t activeSubBand;
    int32_t numSubBands;
};

// GoogleTest prints a parameter with this in failure messages, so a failing row is named by its
// fixture file only.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.file;
}

class LoadBand : public ::testing::TestWithParam<BandCase> {};

// The sub-band array always has 19 entries, however many sub-bands the file uses (0 in latin1.bpl,
// 17 in full.bpl). After a completed select, neither the busy nor the loading flag may remain set.
TEST_P(LoadBand, GivesTheBandKeys) {
    const BandCase& c = GetParam();
    Plan plan;
    auto& band = plan.select(plan.addFixture(c.file));
    EXPECT_TRUE(band.Loaded);
    EXPECT_EQ(band.Caption, c.caption);
    EXPECT_EQ(band.Description, c.description);
    EXPECT_EQ(band.Active, c.active);
    EXPECT_EQ(band.ActiveSubBand, c.activeSubBand);
    EXPECT_EQ(band.NumSubBands, c.numSubBands);
    EXPECT_EQ(band.SubBand.size(), 19u);
    EXPECT_FALSE(plan.store.BandPlanBusy());
    EXPECT_FALSE(plan.store.BandPlanLoading());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadBand,
    ::testing::Values(BandCase{"full.bpl", "Full", "Every sub-band in use", true, 4, 17},
                      BandCase{"mainband-only.bpl", "Only", "Just the band", false, 0, 17},
                      BandCase{"out-of-order.bpl", "out-of-order", "out-of-order", false, 2, 2},
                      BandCase{"mixed-case.bpl", "Loud", "mixed-case", false, 0, 1},
                      BandCase{"latin1.bpl", "latin1", "B\u00e4nder f\u00fcr \u00dcbersee", false, 0, 0},
                      BandCase{"utf8.bpl", "utf8", "\u0414\u0438\u0430\u043f\u0430\u0437\u043e\u043d\u044b",
                               false, 0, 0}));

struct SubBandCase {
    const char* file;
    int i;
    const char* caption;
    const char* description;
    int32_t freqMin, freqMax, freqCurrent;
    bool inUse;
    int32_t activePreset;
    int32_t tuneStep;
    bool agcOn;
    int32_t ifFilterMode;
    float agcAttack;
};

void PrintTo(const SubBandCase& c, std::ostream* os) {
    *os << c.file << " sub-band " << c.i;
}

class LoadSubBand : public ::testing::TestWithParam<SubBandCase> {};

// A sub-band's Name is derived, not read: band Name plus ".SubBand(i)". Sub-band 17 of full.bpl is
// named "<band>.SubBand(17)". The settings block counts as loaded and clean straight after the
// load.
TEST_P(LoadSubBand, GivesItsKeysAndSettingsOrTheirDefaults) {
    const SubBandCase& c = GetParam();
    Plan plan;
    auto& band = plan.select(plan.addFixture(c.file));
    const SubBandRec& s = sub(band, c.i);
    EXPECT_EQ(s.Name, band.Name + ".SubBand(" + std::to_string(c.i) + ")");
    EXPECT_EQ(s.Caption, c.caption);
    EXPECT_EQ(s.Description, c.description);
    EXPECT_EQ(s.FreqMin, c.freqMin);
    EXPECT_EQ(s.FreqMax, c.freqMax);
    EXPECT_EQ(s.Settings.FreqCurrent, c.freqCurrent);
    EXPECT_EQ(s.InUse, c.inUse);
    EXPECT_EQ(s.ActivePreset, c.activePreset);
    EXPECT_EQ(s.Settings.TuneStep, c.tuneStep);
    EXPECT_EQ(s.Settings.AGCOn, c.agcOn);
    EXPECT_EQ(s.Settings.IFFilterMode, c.ifFilterMode);
    EXPECT_EQ(s.Settings.AGCAttack, c.agcAttack);
    EXPECT_TRUE(s.Settings.Loaded);
    EXPECT_FALSE(s.Settings.Dirty);
}

// The mainband-only rows show the defaults an absent section gets. Caption is "S" plus i+1 and
// Description is "SubBand #" plus i+1, so sub-band 17 is S18 and SubBand #18. The edges and
// FreqCurrent are -1, InUse is false, ActivePreset is -1, TuneStep is 1000, AGCOn is true,
// IFFilterMode is 2 and AGCAttack is 10.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadSubBand,
    ::testing::Values(SubBandCase{"full.bpl", 0, "B0m", "Sub-band 0, 1000000-1500000 Hz", 1000000, 1500000,
                                  1000000, true, -1, 1000, true, 0, 2.5f},
                      SubBandCase{"full.bpl", 1, "B1m", "Sub-band 1, 2000000-2500000 Hz", 2000000, 2500000,
                                  2001000, true, 0, 50000, false, 1, 10.0f},
                      SubBandCase{"full.bpl", 17, "B17m", "Sub-band 17, 18000000-18500000 Hz", 18000000,
                                  18500000, 18017000, true, 0, 100, true, 2, 10.0f},
                      SubBandCase{"mainband-only.bpl", 0, "S1", "SubBand #1", -1, -1, -1, false, -1, 1000,
                                  true, 2, 10.0f},
                      SubBandCase{"mainband-only.bpl", 17, "S18", "SubBand #18", -1, -1, -1, false, -1, 1000,
                                  true, 2, 10.0f},
                      SubBandCase{"no-final-break.bpl", 0, "S1", "SubBand #1", 100, 200, -1, true, -1, 1000,
                                  true, 2, 10.0f},
                      SubBandCase{"out-of-order.bpl", 0, "160m", "SubBand #1", -1, -1, 1840000, true, -1,
                                  1000, true, 2, 10.0f},
                      SubBandCase{"out-of-order.bpl", 2, "40m", "SubBand #3", 7000000, 7200000, -1, true, -1,
                                  1000, true, 2, 10.0f},
                      SubBandCase{"mixed-case.bpl", 1, "Amateu", "SubBand #2", 7000000, 7200000, -1, true, -1,
                                  1000, false, 2, 10.0f},
                      SubBandCase{"latin1.bpl", 0, "Gr\u00f6\u00dfen", "Stra\u00dfe", 100, 200, -1, true, -1,
                                  1000, true, 2, 10.0f},
                      SubBandCase{"utf8.bpl", 0, "Gr\u00f6\u00dfen", "\u03a9\u03bc\u03ad\u03b3\u03b1", 100,
                                  200, -1, true, -1, 1000, true, 2, 10.0f}));

// One row per preset: its short keys as the band load reads them.
struct PresetCase {
    const char* file;
    int i, j;
    const char* caption;
    const char* description;
    bool active;
    const char* when;
    int32_t freqCurrent;
};

void PrintTo(const PresetCase& c, std::ostream* os) {
    *os << c.file << " preset " << c.i << "." << c.j;
}

class LoadPreset : public ::testing::TestWithParam<PresetCase> {};

// At the band load a preset gets only its short keys: Caption, Description, Active, When and
// FreqCurrent. Its settings block stays unloaded until LoadPresetOnDemand reads it.
TEST_P(LoadPreset, GivesItsShortKeysAndLeavesItsSettingsForThePress) {
    const PresetCase& c = GetParam();
    Plan plan;
    auto& band = plan.select(plan.addFixture(c.file));
    const PresetRec& p = preset(band, c.i, c.j);
    EXPECT_EQ(p.Name,
              band.Name + ".SubBand(" + std::to_string(c.i) + ").Preset(" + std::to_string(c.j) + ")");
    EXPECT_EQ(p.Caption, c.caption);
    EXPECT_EQ(p.Description, c.description);
    EXPECT_EQ(p.Active, c.active);
    EXPECT_EQ(p.When, c.when);
    EXPECT_EQ(p.Settings.FreqCurrent, c.freqCurrent);
    EXPECT_FALSE(p.Settings.Loaded);
}

// In the rows with kNow, the When key is absent and the clock's text is used. The "unused" row
// reads FreqCurrent 0, so pressAllPresets never presses it. The mainband-only row gets -1 because
// its sub-band's presets are not read at all.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadPreset,
    ::testing::Values(
        PresetCase{"full.bpl", 0, 0, "P0.0", "Preset 0 of sub-band 0", false, "2025-01-10 00:30:00", 1000000},
        PresetCase{"full.bpl", 3, 5, "P3.5", "Preset 5 of sub-band 3", true, "2025-04-15 05:33:05", 4003500},
        PresetCase{"full.bpl", 0, 1, "P2", "Preset2", false, kNow, -1},
        PresetCase{"full.bpl", 1, 2, "unused", "Preset3", false, kNow, 0},
        PresetCase{"mixed-case.bpl", 1, 0, "Amateur", "Preset1", false, kNow, 7050000},
        PresetCase{"utf8.bpl", 0, 0, "\u0410\u043cateur", "Preset1", false, kNow, 150},
        // The last line has no line break and is read all the same.
        PresetCase{"no-final-break.bpl", 0, 0, "Last", "Preset1", false, kNow, 150},
        PresetCase{"out-of-order.bpl", 2, 1, "Late", "Preset2", false, kNow, 7100000},
        // A sub-band not in use has its presets left unread.
        PresetCase{"mainband-only.bpl", 0, 0, "P1", "Preset1", false, kNow, -1}));

// Selecting a band with Active false leaves CurrentMainBandIndex at 0. Selecting the active
// full.bpl, added second, sets it to that band's Index, 1.
TEST(BandPlanLoad, AnActiveBandBecomesTheCurrentBand) {
    Plan plan;
    auto& other = plan.addFixture("mainband-only.bpl");
    auto& full = plan.addFixture("full.bpl");
    plan.State.CurrentMainBandIndex = 0;
    plan.select(other);
    EXPECT_EQ(plan.State.CurrentMainBandIndex, 0);
    plan.select(full);
    EXPECT_EQ(plan.State.CurrentMainBandIndex, 1);
}

// The press rereads the file at that moment, so a key written after the band load is still seen.
// Once a block is loaded, a second press does not read it again.
TEST(BandPlanLoad, APresetPressReadsItsBlockFromTheFileAsItIsNow) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("full.bpl"));
    // Written after the load: the press still sees it.
    ASSERT_EQ(profile::WritePrivateProfileString("Preset.3.5", "DemodMode", "6", band.FilePath),
              profile::ProfileStatus::Ok);
    plan.store.LoadPresetOnDemand(0, 3, 5);
    const PresetSettings& s = preset(band, 3, 5).Settings;
    EXPECT_TRUE(s.Loaded);
    EXPECT_EQ(s.DemodMode, 6);
    // k = 41 in the fixture's pattern.
    EXPECT_EQ(s.TuneStep, 100);
    EXPECT_EQ(s.AGCMode, 1);
    EXPECT_EQ(s.AGCAttack, 10.0f);
    EXPECT_EQ(s.AGCDecay, 1.0f);
    EXPECT_EQ(s.NotchFilterWidth, 250);
    EXPECT_EQ(s.OutputAttenuation, 3.5f);
    EXPECT_TRUE(s.MusicModeActive);
    // A loaded block is not read again.
    ASSERT_EQ(profile::WritePrivateProfileString("Preset.3.5", "DemodMode", "7", band.FilePath),
              profile::ProfileStatus::Ok);
    plan.store.LoadPresetOnDemand(0, 3, 5);
    EXPECT_EQ(preset(band, 3, 5).Settings.DemodMode, 6);

    // A block missing from the file gets the read defaults.
    plan.store.LoadPresetOnDemand(0, 0, 1);
    // The defaults a read applies, laid over a default-constructed PresetSettings. Equality covers
    // every field, so any default that changes must change here too.
    PresetSettings expected;
    expected.Loaded = true;
    expected.FreqCurrent = -1;
    expected.TuneStep = 1000;
    expected.FilterHi = expected.FilterLo = -1;
    expected.IFFilterMode = 2;
    expected.IFFilterHi = 4500;
    expected.IFFilterLo = 50;
    expected.AGCOn = true;
    expected.AGCMode = 2;
    expected.AGCAttack = expected.AGCDecay = 10.0f;
    expected.NotchMode = 1;
    expected.NotchFilterCenter = 1000;
    expected.NotchFilterWidth = 100;
    EXPECT_EQ(preset(band, 0, 1).Settings, expected);

    // There is only one band, so main band 1 throws. Sub-band 19 throws because the valid indexes
    // run from 0 to 18.
    EXPECT_THROW(plan.store.LoadPresetOnDemand(1, 0, 0), runtime::RuntimeError);
    EXPECT_THROW(plan.store.LoadPresetOnDemand(0, 19, 0), runtime::RuntimeError);
}

// The load reads FreqCurrent 150 from the last line, which has no line break. The test then sets
// it to 0 so the press is seen to read the same line itself and put 150 back.
TEST(BandPlanLoad, AKeyOnALastLineWithoutLineBreakIsSeenByTheLoadAndThePress) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("no-final-break.bpl"));
    EXPECT_EQ(preset(band, 0, 0).Settings.FreqCurrent, 150);
    preset(band, 0, 0).Settings.FreqCurrent = 0;
    plan.store.LoadPresetOnDemand(0, 0, 0);
    EXPECT_EQ(preset(band, 0, 0).Settings.FreqCurrent, 150);
}

// Invalid values are traced and replaced. Active=maybe gives false, NumSubBands=40 gives 17 and
// ActiveSubBand=-3 gives 0. ActivePreset 15 comes back as 11 and -7 as -1.
TEST(BandPlanLoad, ValuesOutOfRangeOrNotNumbersAreCorrectedAndTraced) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("malformed.bpl"));
    EXPECT_FALSE(band.Active);
    EXPECT_EQ(band.NumSubBands, 17);
    EXPECT_EQ(band.ActiveSubBand, 0);

    const SubBandRec& s0 = sub(band, 0);
    EXPECT_EQ(s0.ActivePreset, 11);
    EXPECT_EQ(s0.FreqMin, -1);
    EXPECT_EQ(s0.FreqMax, 2000000);
    // FreqCurrent is held so that ten times it fits in int32. 214748364 × 10 = 2147483640 fits, so
    // sub-band 1 keeps 214748364. 214748365 × 10 = 2147483650 passes 2147483647, so preset 1.0
    // gets -1, as does 300000000.
    EXPECT_EQ(s0.Settings.FreqCurrent, -1); // cannot be tuned in tenths of a hertz
    EXPECT_EQ(s0.Settings.DemodMode, 0);
    EXPECT_EQ(s0.Settings.FilterMode, 0);
    EXPECT_EQ(s0.Settings.IFFilterMode, 2);
    EXPECT_EQ(s0.Settings.NotchMode, 1);
    EXPECT_EQ(s0.Settings.NotchFilterWidth, 100);
    EXPECT_EQ(s0.Settings.AGCAttack, 10.0f);
    EXPECT_EQ(s0.Settings.TuneStep, 1000);
    EXPECT_EQ(s0.Settings.AGCDecay, 2.5f); // keys after a bad one are still read
    EXPECT_TRUE(s0.Settings.Loaded);

    const SubBandRec& s1 = sub(band, 1);
    EXPECT_EQ(s1.ActivePreset, -1);
    EXPECT_EQ(s1.Settings.FreqCurrent, 214748364);
    EXPECT_EQ(s1.Settings.NotchFilterWidth, 100);
    EXPECT_EQ(preset(band, 1, 0).Settings.FreqCurrent, -1);
    EXPECT_TRUE(preset(band, 1, 0).Active);

    plan.store.LoadPresetOnDemand(0, 1, 1);
    const PresetSettings& p = preset(band, 1, 1).Settings;
    EXPECT_EQ(p.DemodMode, 0);
    EXPECT_EQ(p.NotchFilterWidth, 100);
    EXPECT_TRUE(p.AGCOn);
    EXPECT_EQ(p.IFFilterMode, 1);
    EXPECT_TRUE(p.Loaded);

    for (const char* traced :
         {"Active=maybe", "NumSubBands=40", "ActiveSubBand=-3", "[SubBand.0] ActivePreset=15", "FreqMin=abc",
          "[SubBand.0] FreqCurrent=300000000", "DemodMode=9", "FilterMode=7", "IFFilterMode=5", "NotchMode=3",
          "[SubBand.0] NotchFilterWidth=-5", "AGCAttack=ten", "TuneStep=", "ActivePreset=-7",
          "[Preset.1.0] FreqCurrent=214748365", "[Preset.1.1] DemodMode=-1",
          "[Preset.1.1] NotchFilterWidth=-1", "AGCOn=sometimes"})
        EXPECT_TRUE(plan.logged(traced)) << traced;
    // The trace names the file, so a user can find the band plan that holds the bad values.
    EXPECT_TRUE(plan.logged(band.FilePath));

    // The block with bad keys stays usable: a capture reaches the file.
    preset(band, 1, 1).Settings.DemodMode = 4;
    preset(band, 1, 1).Settings.Dirty = true;
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    clsINIFile ini;
    ini.init(band.FilePath);
    EXPECT_EQ(ini.GetItem("Preset.1.1", "DemodMode", ""), "4");
    // The text that did not convert stays as the user wrote it: the run's default was not the user's.
    EXPECT_EQ(ini.GetItem("Preset.1.1", "AGCOn", ""), "sometimes");
    // NotchFilterWidth=-1 was a number out of range. It was corrected to 100, and that correction
    // is written back. AGCOn=sometimes did not convert at all, so its text is kept.
    EXPECT_EQ(ini.GetItem("Preset.1.1", "NotchFilterWidth", ""), "100");
}

// Both sides press every preset in use, so their settings blocks are loaded on both sides before
// comparing. Values such as 0.1f and -40.5f must survive write and reread exactly.
TEST(BandPlanSave, LoadCaptureSaveAndReloadGiveTheSameRecords) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("full.bpl"));
    plan.pressAllPresets(band);
    band.Caption = "Renamed";
    auto& s4 = sub(band, 4).Settings;
    s4.DemodMode = 5;
    s4.AGCAttack = 0.1f;
    s4.OutputAttenuation = -40.5f;
    s4.Dirty = true;
    auto& p = preset(band, 3, 5);
    p.Caption = "7.1";
    p.Description = "Stored";
    p.When = "2026-12-10 09:05:00";
    p.Settings.FreqCurrent = 7100000;
    p.Settings.NotchMirror = !p.Settings.NotchMirror;
    p.Settings.Dirty = true;
    // A preset stored where the file had none.
    plan.store.LoadPresetOnDemand(0, 2, 7);
    auto& added = preset(band, 2, 7);
    added.Caption = "3500";
    added.Settings.FreqCurrent = 3500000;
    added.Settings.AGCDecay = 1.75f;
    added.Settings.Dirty = true;
    ASSERT_TRUE(plan.store.SaveBandPlan(band));

    Plan again;
    auto& reread = again.add("full.bpl", plan.dir.read("full.bpl"));
    again.select(reread);
    again.pressAllPresets(reread);
    EXPECT_EQ(reread.Caption, "Renamed");
    forgetOrigin(band);
    forgetOrigin(reread);
    for (int i = 0; i <= 17; ++i)
        EXPECT_EQ(sub(reread, i), sub(band, i)) << "sub-band " << i;
}

// Saving with nothing dirty must reproduce the fixture byte for byte.
TEST(BandPlanSave, KeepsEveryLineItDoesNotWriteByteForByte) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("full.bpl"));
    const std::string original = fixture("full.bpl");
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    EXPECT_EQ(plan.dir.read("full.bpl"), original);

    auto& s = sub(band, 4).Settings;
    s.DemodMode = 7;
    s.AGCAttack = 0.5f;
    s.Dirty = true;
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    // The line count must not change, so the two changed values are replaced in place and no line
    // moves. AGCAttack 0.5f is written as "0.5".
    const auto before = splitCrLf(original);
    const auto after = splitCrLf(plan.dir.read("full.bpl"));
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::string> changed;
    for (std::size_t n = 0; n < before.size(); ++n) {
        if (before[n] != after[n]) changed.push_back(after[n]);
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"DemodMode=7", "AGCAttack=0.5"}));
    const std::string saved = plan.dir.read("full.bpl");
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    // A second save must give exactly the same bytes as the first.
    EXPECT_EQ(plan.dir.read("full.bpl"), saved); // saving twice gives the same bytes
}

// With no settings block dirty, the save writes only the short keys. For each of the 18 sub-bands
// that means Index, Name, Caption, Description, NumPresets, ActivePreset, FreqMin and FreqMax, in
// that order, and no preset sections. A second save repeats the same bytes.
TEST(BandPlanSave, AMainBandOnlyFileGetsItsSubBandSectionsInKeyOrder) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("mainband-only.bpl"));
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    std::string expected = "[MainBand]\r\nCaption=Only\r\nDescription=Just the band\r\nIndex=0\r\n"
                           "Name=mainband-only\r\nActive=False\r\nActiveSubBand=0\r\nNumSubBands=17\r\n";
    for (int i = 0; i <= 17; ++i) {
        const std::string n = std::to_string(i);
        expected += "[SubBand." + n + "]\r\nIndex=" + n + "\r\nName=mainband-only.SubBand(" + n +
                    ")\r\nCaption=S" + std::to_string(i + 1) + "\r\nDescription=SubBand #" +
                    std::to_string(i + 1) +
                    "\r\nNumPresets=12\r\nActivePreset=-1\r\nFreqMin=-1\r\nFreqMax=-1\r\n";
    }
    EXPECT_EQ(plan.dir.read("mainband-only.bpl"), expected);
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    EXPECT_EQ(plan.dir.read("mainband-only.bpl"), expected);
}

// The file's write time is set a day back. A rewrite with identical content would still show up as
// a newer time. SaveBandPlan reports success for the unselected band without writing.
TEST(BandPlanSave, ABandNeverSelectedIsNotTouched) {
    Plan plan;
    auto& selected = plan.addFixture("mainband-only.bpl");
    auto& never = plan.addFixture("out-of-order.bpl");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(never.FilePath, old);
    plan.select(selected);
    EXPECT_TRUE(plan.store.SaveBandPlan(selected));
    EXPECT_TRUE(plan.store.SaveBandPlan(never));
    EXPECT_EQ(plan.dir.read("out-of-order.bpl"), fixture("out-of-order.bpl"));
    EXPECT_EQ(std::filesystem::last_write_time(never.FilePath), old);
}

// Both bands are selected one after the other, and both stay loaded for the save. In the
// single-byte file the euro sign is written as 0x80, its Windows-1252 code, while the UTF-8 file
// keeps it as UTF-8.
TEST(BandPlanSave, WritesTheFileInItsOwnEncodingAndCutsCaptionsByCharacters) {
    Plan plan;
    auto& latin = plan.select(plan.addFixture("latin1.bpl"));
    auto& utf8 = plan.select(plan.addFixture("utf8.bpl"));
    latin.Caption = "B\u00e4nder \u20ac";
    utf8.Caption = "B\u00e4nder \u20ac";
    ASSERT_TRUE(plan.store.SaveBandPlan(latin));
    ASSERT_TRUE(plan.store.SaveBandPlan(utf8));
    const std::string l = plan.dir.read("latin1.bpl");
    EXPECT_NE(l.find("Description=B\xE4nder f\xFCr \xDC"
                     "bersee\r\n"),
              std::string::npos);
    EXPECT_NE(l.find("Caption=B\xE4nder \x80\r\n"), std::string::npos);
    EXPECT_NE(l.find("Caption=Gr\xF6\xDF"
                     "en\r\n"),
              std::string::npos);
    const std::string u = plan.dir.read("utf8.bpl");
    EXPECT_NE(u.find("Caption=B\u00e4nder \u20ac\r\n"), std::string::npos);
    EXPECT_NE(u.find("Caption=Gr\u00f6\u00dfen\r\n"), std::string::npos);
    EXPECT_NE(u.find("Caption=\u0410\u043cateur\r\n"), std::string::npos);
}

// A CR, an LF or a CRLF pair each become one blank: "Two\r\nlines" becomes "Two lines". "[Evil]"
// therefore never starts a line, and the file keeps 19 sections: MainBand plus SubBand.0 to
// SubBand.17.
TEST(BandPlanSave, LineBreaksInTextNeverReachTheFile) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("mainband-only.bpl"));
    band.Caption = "Two\r\nlines";
    sub(band, 0).Description = "a\nb\r[Evil]";
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    Plan again;
    auto& reread = again.select(again.add("x.bpl", plan.dir.read("mainband-only.bpl")));
    EXPECT_EQ(reread.Caption, "Two lines");
    EXPECT_EQ(sub(reread, 0).Description, "a b [Evil]");
    EXPECT_EQ(sub(reread, 1).Caption, "S2");
    clsINIFile ini;
    ini.init(reread.FilePath);
    EXPECT_EQ(ini.SectionCount(), 19);
}

// A German locale writes decimals with a comma. The load must still read 2.5 and -12.25, and the
// save must still write dots, for the file to read the same everywhere.
TEST(BandPlanSave, NumbersReadAndWriteTheSameUnderAGermanLocale) {
    const profile::testing::ScopedGermanLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale on this machine";
    {
        Plan plan;
        auto& band = plan.select(plan.addFixture("full.bpl"));
        EXPECT_EQ(sub(band, 0).Settings.AGCAttack, 2.5f);
        EXPECT_EQ(sub(band, 1).Settings.OutputAttenuation, -12.25f);
        sub(band, 1).Settings.AGCDecay = 0.75f;
        sub(band, 1).Settings.Dirty = true;
        ASSERT_TRUE(plan.store.SaveBandPlan(band));
        const std::string saved = plan.dir.read("full.bpl");
        EXPECT_NE(saved.find("AGCDecay=0.75\r\n"), std::string::npos);
        EXPECT_NE(saved.find("OutputAttenuation=-12.25\r\n"), std::string::npos);
    }
}

// A directory at the path makes the load fail, so the band gets defaults (S1) and is marked
// unreadable. Once the file is back, the save must refuse rather than write those defaults over
// it, and trace "<path> not saved".
TEST(BandPlanSave, AFileThatCouldNotBeReadIsNeverOverwritten) {
    Plan plan;
    auto& band = plan.addFixture("full.bpl");
    // There, but not readable as a file at the load.
    std::filesystem::remove(band.FilePath);
    std::filesystem::create_directory(band.FilePath);
    plan.select(band);
    EXPECT_TRUE(band.FileUnreadable);
    EXPECT_EQ(sub(band, 0).Caption, "S1");
    // Readable again by the shutdown: the user's file must survive the defaults.
    std::filesystem::remove(band.FilePath);
    plan.dir.write("full.bpl", fixture("full.bpl"));
    EXPECT_FALSE(plan.store.SaveBandPlan(band));
    EXPECT_EQ(plan.dir.read("full.bpl"), fixture("full.bpl"));
    EXPECT_TRUE(plan.logged(band.FilePath + " not saved"));
}

// A missing file is not unreadable. The save creates it with all 19 sections of defaults, and
// sub-band 17's caption is S18.
TEST(BandPlanSave, AFileThatHasGoneIsCreatedAgain) {
    Plan plan;
    auto& band = plan.addFixture("full.bpl");
    std::filesystem::remove(band.FilePath);
    plan.select(band);
    EXPECT_FALSE(band.FileUnreadable);
    EXPECT_TRUE(plan.store.SaveBandPlan(band));
    clsINIFile ini;
    ini.init(band.FilePath);
    EXPECT_EQ(ini.SectionCount(), 19);
    EXPECT_EQ(ini.GetItem("SubBand.17", "Caption", ""), "S18");
}

// After the failed save, the busy flag must be clear. Otherwise the next save, after write
// permission returns, would not go through.
TEST(BandPlanSave, AReadOnlyFileFailsTheSaveAndStaysAsItWas) {
    Plan plan;
    auto& band = plan.select(plan.addFixture("full.bpl"));
    sub(band, 0).Settings.DemodMode = 3;
    sub(band, 0).Settings.Dirty = true;
    ASSERT_EQ(::chmod(band.FilePath.c_str(), 0444), 0);
    EXPECT_FALSE(plan.store.SaveBandPlan(band));
    EXPECT_EQ(plan.dir.read("full.bpl"), fixture("full.bpl"));
    EXPECT_TRUE(plan.logged(band.FilePath));
    EXPECT_FALSE(plan.store.BandPlanBusy());
    ::chmod(band.FilePath.c_str(), 0644);
    EXPECT_TRUE(plan.store.SaveBandPlan(band));
}

// Grown past the size a load takes, the band would load as defaults at the next run and never be saved
// again: the save is refused with the reason, and the file stays as it was.
TEST(BandPlanSave, ASaveThatWouldPassTheSizeALoadTakesIsRefusedWithTheReason) {
    // The file is built to exactly kIniFileLimit bytes from the fixture followed by semicolons.
    // The fixture must be smaller than the limit, or the subtraction wraps. A load accepts a file
    // of exactly the limit, so FileUnreadable stays false, and " and more" takes the save past it.
    Plan plan;
    const std::string full = fixture("full.bpl") + ";";
    const std::string before = full + std::string(profile::kIniFileLimit - full.size(), ';');
    auto& band = plan.select(plan.add("full.bpl", before));
    ASSERT_FALSE(band.FileUnreadable);
    band.Description += " and more";
    std::string why;
    EXPECT_FALSE(plan.store.SaveBandPlan(band, &why));
    EXPECT_EQ(why, "it would grow larger than settings and band plan files ever are");
    EXPECT_TRUE(plan.logged(band.FilePath));
    EXPECT_TRUE(plan.dir.read("full.bpl") == before) << "the file changed";
}

// A value a load cannot convert runs on its default, traced; the save writes that default over the
// user's text only when the run changed the value.
TEST(BandPlanSave, ATextThatDoesNotConvertStaysInTheFileUnlessTheValueChanges) {
    // The Active, FreqMin, AGCDecay and DemodMode texts do not convert. FreqMin=seven runs as -1,
    // traced.
    const std::string before = "[MainBand]\r\nActive=maybe\r\nNumSubBands=0\r\n"
                               "[SubBand.0]\r\nCaption=40m\r\nFreqMin=seven\r\nFreqMax=7200000\r\n"
                               "FreqCurrent=7040000\r\nAGCDecay=slow\r\n"
                               "[Preset.0.0]\r\nFreqCurrent=7074000\r\nDemodMode=usb\r\n";
    Plan plan;
    auto& band = plan.select(plan.add("hand.bpl", before));
    plan.store.LoadPresetOnDemand(0, 0, 0);
    EXPECT_EQ(sub(band, 0).FreqMin, -1);
    EXPECT_TRUE(plan.logged("FreqMin=seven does not convert; -1 used"));
    sub(band, 0).Settings.Dirty = true; // a capture of the sub-band's block, values as they were
    preset(band, 0, 0).Settings.Dirty = true;
    // Both blocks are dirty but no value differs from what the load produced, so every
    // non-converting text stays.
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    const std::string saved = plan.dir.read("hand.bpl");
    for (const char* line :
         {"\r\nActive=maybe\r\n", "\r\nFreqMin=seven\r\n", "\r\nAGCDecay=slow\r\n", "\r\nDemodMode=usb\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;

    // Once FreqMin and DemodMode change, their lines are rewritten in place. DemodMode=1 stays
    // right after FreqCurrent. Active=maybe is untouched because the main band's Active never
    // changed.
    sub(band, 0).FreqMin = 7000000;
    preset(band, 0, 0).Settings.DemodMode = 1;
    ASSERT_TRUE(plan.store.SaveBandPlan(band));
    const std::string changed = plan.dir.read("hand.bpl");
    EXPECT_NE(changed.find("\r\nFreqMin=7000000\r\n"), std::string::npos);
    EXPECT_NE(changed.find("\r\nFreqCurrent=7074000\r\nDemodMode=1\r\n"), std::string::npos);
    EXPECT_NE(changed.find("\r\nActive=maybe\r\n"), std::string::npos);
}

// The pump hook runs in the middle of the full.bpl load. From there it tries another load, a save,
// a reset of the band being read and a press on it (Index 1).
TEST(BandPlanStore, EventsDuringALoadCannotDisturbIt) {
    Plan plan;
    auto& saved = plan.select(plan.addFixture("mainband-only.bpl"));
    auto& loading = plan.addFixture("full.bpl");
    auto& other = plan.addFixture("out-of-order.bpl");
    bool sawLoading = false, otherRefused = false, saveRefused = false;
    int nested = 0;
    plan.onPump = [&] {
        // The refused save waits and pumps too, which re-enters this lambda. Only the first call
        // acts.
        if (nested++ > 0) return; // the save's own waiting pumps
        sawLoading = plan.store.BandPlanLoading();
        plan.store.InitBandPlanArrays(other);
        otherRefused = !plan.store.LoadBandPlan(other);
        saveRefused = !plan.store.SaveBandPlan(saved);
        plan.store.InitBandPlanArrays(loading); // the band being read keeps its records
        plan.store.LoadPresetOnDemand(1, 0, 0);
    };
    plan.select(loading);
    plan.onPump = nullptr;
    EXPECT_TRUE(sawLoading);
    EXPECT_TRUE(otherRefused);
    EXPECT_TRUE(saveRefused);
    EXPECT_FALSE(other.Loaded);
    EXPECT_EQ(sub(loading, 17).Caption, "B17m");
    EXPECT_FALSE(plan.store.BandPlanBusy());
    EXPECT_FALSE(plan.store.BandPlanLoading());
    // Once the load is over, the load and the save that were refused both succeed.
    EXPECT_TRUE(plan.store.LoadBandPlan(other));
    EXPECT_TRUE(plan.store.SaveBandPlan(saved));
}

// The shipped band plans hold every key the save writes, in its order, so a save of captured blocks
// changes nothing but the values that changed.
TEST(ShippedBandPlans, LoadAndSaveBackByteForByte) {
    // NERIX_DATA_DIR must hold exactly two .bpl files. Each one must load with no trace line, save
    // back unchanged, then save unchanged again with every block pressed and marked dirty.
    int plans = 0;
    for (const auto& entry : std::filesystem::directory_iterator(NERIX_DATA_DIR)) {
        if (entry.path().extension() != ".bpl") continue;
        ++plans;
        const std::string name = entry.path().filename().string();
        const std::string original = TempFolder::readFile(entry.path().string());
        Plan plan;
        auto& band = plan.select(plan.add(name, original));
        // GoogleTest streams the message only when the check fails, so front() is reached only on
        // a non-empty log.
        EXPECT_TRUE(plan.log.empty()) << plan.log.front();
        ASSERT_TRUE(plan.store.SaveBandPlan(band));
        EXPECT_EQ(plan.dir.read(name), original) << name;
        plan.pressAllPresets(band);
        for (auto& s : band.SubBand) {
            s.Settings.Dirty = true;
            for (auto& p : s.Preset)
                p.Settings.Dirty = true;
        }
        ASSERT_TRUE(plan.store.SaveBandPlan(band));
        EXPECT_EQ(plan.dir.read(name), original) << name;
        EXPECT_TRUE(plan.log.empty());
    }
    EXPECT_EQ(plans, 2);
}

// A small band plan as the program writes it, every key the save writes present.
const std::string kHandPlan =
    "[MainBand]\r\nIndex=0\r\nName=hand\r\nCaption=Hand\r\nDescription=Edited by hand\r\nActive=True\r\n"
    "ActiveSubBand=0\r\nNumSubBands=1\r\n"
    "[SubBand.0]\r\nIndex=0\r\nName=hand.SubBand(0)\r\nCaption=160m\r\nDescription=Top "
    "band\r\nNumPresets=12\r\n"
    "ActivePreset=0\r\nFreqMin=1810000\r\nFreqMax=2000000\r\nDemodMode=2\r\nFreqCurrent=1840000\r\n"
    "TuneStep=100\r\nAGCOn=False\r\n"
    "[Preset.0.0]\r\nIndex=0\r\nName=hand.SubBand(0).Preset(0)\r\nCaption=FT8\r\nDescription=Digital\r\n"
    "Active=True\r\nWhen=2025-01-10 00:30:00\r\nDemodMode=5\r\nFreqCurrent=1840000\r\nNotchMode=0\r\n"
    "[SubBand.1]\r\nIndex=1\r\nName=hand.SubBand(1)\r\nCaption=80m\r\nDescription=SubBand "
    "#2\r\nNumPresets=12\r\n"
    "ActivePreset=-1\r\nFreqMin=3500000\r\nFreqMax=3800000\r\n";

// Leaves the text unchanged when from is absent. The ASSERT_NE at the start of the hand-edit test
// catches an edit that matched nothing.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The search resumes after the inserted text. A replacement such as "\r" for "\r\n" is never
// scanned again, and an empty text or an absent pattern returns unchanged.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// One hand edit of kHandPlan. edit is a plain function pointer, so each edit must be a lambda with
// no capture.
struct HandEdit {
    const char* name;
    std::string (*edit)(const std::string& text);
    // The save writes the edited line with the program's own spelling (its value's text changed).
    bool respelledBySave = false;
};

void PrintTo(const HandEdit& c, std::ostream* os) {
    *os << c.name;
}

// The records a load gives, with the preset's block as a press reads it.
struct Loaded {
    // Defaulted equality also compares the Loaded and Dirty flags on each sub-band and preset.
    // Both sides come from fresh loads, so those flags match when the values do.
    std::string caption, description;
    bool active;
    int32_t activeSubBand, numSubBands;
    std::vector<SubBandRec> subBands;
    bool operator==(const Loaded&) const = default;
};

// Preset 0.0 is pressed so that its settings block is part of the comparison. The log is copied
// out before the Plan and its hooks are destroyed.
Loaded loadHand(const std::string& bytes, std::vector<std::string>* log = nullptr) {
    Plan plan;
    auto& band = plan.select(plan.add("hand.bpl", bytes));
    plan.store.LoadPresetOnDemand(0, 0, 0);
    if (log) *log = plan.log;
    return {band.Caption, band.Description, band.Active, band.ActiveSubBand, band.NumSubBands, band.SubBand};
}

// Loads, changes the upper edge of sub-band 0, saves; gives the saved bytes.
std::string changeAndSave(const std::string& bytes) {
    Plan plan;
    auto& band = plan.select(plan.add("hand.bpl", bytes));
    plan.store.LoadPresetOnDemand(0, 0, 0);
    sub(band, 0).FreqMax = 1999000;
    EXPECT_TRUE(plan.store.SaveBandPlan(band));
    return plan.dir.read("hand.bpl");
}

class HandEditedBandPlans : public ::testing::TestWithParam<HandEdit> {};

// Every edited spelling must load to the same records as kHandPlan, with no trace line.
TEST_P(HandEditedBandPlans, ReadAsWrittenAndSavedWithoutLosingAValue) {
    const HandEdit& c = GetParam();
    const std::string edited = c.edit(kHandPlan);
    ASSERT_NE(edited, kHandPlan);

    // Every value the user wrote is read: the records are those of the plan as the program writes it.
    const Loaded clean = loadHand(kHandPlan);
    ASSERT_EQ(clean.subBands[0].Caption, "160m");                 // the reference itself reads
    ASSERT_EQ(clean.subBands[0].Preset[0].Settings.NotchMode, 0); // the press read the block
    std::vector<std::string> log;
    EXPECT_EQ(loadHand(edited, &log), clean);
    EXPECT_TRUE(log.empty()) << log.front();

    // The save replaces only the changed value's line; every other line stays as the user wrote it.
    const std::string cleanSaved = changeAndSave(kHandPlan);
    const std::string saved = changeAndSave(edited);
    // Applying the same edit to the clean plan's saved bytes gives what the save must keep. For
    // NoFinalLineBreak that means the save still ends without a line break; for CrOnlyLineEnds,
    // every line still ends in CR alone. Only a respelled line, the changed one itself, matches
    // the clean save instead.
    EXPECT_EQ(saved, c.respelledBySave ? cleanSaved : c.edit(cleanSaved));
    EXPECT_EQ(loadHand(saved), loadHand(cleanSaved));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, HandEditedBandPlans,
    ::testing::Values(
        HandEdit{
            "IndentedKeyLine",
            [](const std::string& t) { return replaceFirst(t, "\r\nCaption=160m", "\r\n  Caption=160m"); }},
        HandEdit{
            "TabIndentedPresetKey",
            [](const std::string& t) { return replaceFirst(t, "\r\nDemodMode=5", "\r\n\tDemodMode=5"); }},
        // One leading blank once cost 160 m its caption and edges at the next save.
        HandEdit{"IndentedHeader",
                 [](const std::string& t) { return replaceFirst(t, "\r\n[SubBand.0]", "\r\n [SubBand.0]"); }},
        HandEdit{"BlanksInsideTheBrackets",
                 [](const std::string& t) { return replaceFirst(t, "[SubBand.0]", "[ SubBand.0 ]"); }},
        HandEdit{
            "RemarkAfterTheHeader",
            [](const std::string& t) { return replaceFirst(t, "[SubBand.0]", "[SubBand.0] ; top band"); }},
        HandEdit{"TabBeforeEquals",
                 [](const std::string& t) {
                     return replaceFirst(t, "Description=Top band", "Description\t=Top band");
                 }},
        HandEdit{"BlanksAroundEquals",
                 [](const std::string& t) { return replaceFirst(t, "Caption=80m", "Caption = 80m"); }},
        HandEdit{"KeyLetterCase",
                 [](const std::string& t) { return replaceFirst(t, "ActivePreset=0", "activepreset=0"); }},
        HandEdit{"TabAfterEqualsOnTheChangedLine",
                 [](const std::string& t) { return replaceFirst(t, "FreqMax=2000000", "FreqMax=\t2000000"); },
                 true},
        HandEdit{"ByteOrderMark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
        HandEdit{"CrOnlyLineEnds", [](const std::string& t) { return replaceAll(t, "\r\n", "\r"); }},
        HandEdit{"LfLineEnds", [](const std::string& t) { return replaceAll(t, "\r\n", "\n"); }},
        HandEdit{"NoFinalLineBreak", [](const std::string& t) { return t.substr(0, t.size() - 2); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A header's name is its first: "[Old][MainBand]" once gave the load the band's keys while every save
// went to a new "[MainBand]" that the load never read. Now load and save both leave those lines to "Old".
TEST(BandPlanLoad, AHeaderNamedOldFirstKeepsItsLinesAndTheBandReadsWhatItsSaveWrites) {
    // The header reads as [Old], so the load finds no MainBand section. The caption falls back to
    // "hand", while the sub-bands still load. The saved text must begin with the whole edited
    // file, only FreqMax changed, so any MainBand keys the save writes come after it and the
    // reload gives the same records.
    const std::string edited = replaceFirst(kHandPlan, "[MainBand]", "[Old][MainBand]");
    const Loaded first = loadHand(edited);
    EXPECT_EQ(first.caption, "hand");
    EXPECT_EQ(first.subBands[0].Caption, "160m");
    const std::string saved = changeAndSave(edited);
    EXPECT_TRUE(saved.starts_with(replaceFirst(edited, "FreqMax=2000000", "FreqMax=1999000")));
    Loaded expected = first;
    expected.subBands[0].FreqMax = 1999000;
    EXPECT_EQ(loadHand(saved), expected);
}

// One file the load must refuse, with the text its trace line must contain.
struct RefusedPlan {
    const char* name;
    const char* why; // part of the trace line
    std::string bytes;
};

void PrintTo(const RefusedPlan& c, std::ostream* os) {
    *os << c.name;
}

// Gives a little-endian byte-order mark, then each ASCII byte followed by a NUL byte: UTF-16LE,
// for ASCII input only.
std::string utf16(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

class RefusedBandPlans : public ::testing::TestWithParam<RefusedPlan> {};

// A refused file loads as defaults and is never written, even after a change. The folder must
// still hold only that one file, so no side file may be left behind.
TEST_P(RefusedBandPlans, LoadAsDefaultsWithATraceLineAndAreNeverWritten) {
    const RefusedPlan& c = GetParam();
    Plan plan;
    auto& band = plan.select(plan.add("hand.bpl", c.bytes));
    EXPECT_TRUE(band.FileUnreadable);
    EXPECT_EQ(sub(band, 0).Caption, "S1");
    EXPECT_TRUE(plan.logged(band.FilePath));
    EXPECT_TRUE(plan.logged(c.why));
    plan.store.LoadPresetOnDemand(0, 0, 0);
    sub(band, 0).FreqMax = 1999000;
    EXPECT_FALSE(plan.store.SaveBandPlan(band));
    EXPECT_EQ(plan.dir.read("hand.bpl"), c.bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(plan.dir.path()), {}), 1);
}

// The explicit lengths keep the NUL bytes that a literal alone would end at. 25 covers
// "[MainBand]" (10), CRLF (2), "Caption=" (8), "H", NUL, "m" (3) and CRLF (2).
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedBandPlans,
    ::testing::Values(RefusedPlan{"Utf16", "UTF-16", utf16(kHandPlan)},
                      RefusedPlan{"NulBytes", "not text", kHandPlan + std::string("\0\0\x01", 3)},
                      // One NUL is no UTF-16, which has one at every other place.
                      RefusedPlan{"OneNulByte", "not text (it holds NUL bytes)",
                                  std::string("[MainBand]\r\nCaption=H\0m\r\n", 25) + kHandPlan},
                      RefusedPlan{"TooLarge", "larger",
                                  kHandPlan + std::string(profile::kIniFileLimit, ';')}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO among the band plans once hung the band's first selection; the store runs in a child that the
// test waits for with a bound.
TEST(RefusedBandPlans, AFifoIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading blocks until a writer opens it, so the store runs in a child
    // bounded to 30 seconds. The child returns 0 only when the load marked the file unreadable,
    // the save refused and the trace said "not a regular file".
    TempFolder dir;
    const std::string path = dir.file("hand.bpl");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto result = profile::testing::runInBoundedChild(
        [&] {
            Plan plan;
            plan.MainBands.push_back(modBandPlan::newMainBand(dir.path(), "hand.bpl", 0));
            auto& band = plan.select(plan.MainBands.back());
            plan.store.LoadPresetOnDemand(0, 0, 0);
            sub(band, 0).FreqMax = 1999000;
            const bool refused = band.FileUnreadable && !plan.store.SaveBandPlan(band);
            return refused && plan.logged("not a regular file") ? 0 : 1;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(result) << "the band plan store hung on the FIFO";
    EXPECT_EQ(*result, 0);
    // The FIFO must still be a FIFO afterwards: the save neither replaced nor removed it.
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// A band file named in Latin-1 and a caption in Cyrillic are written without changing how any other
// value of the file reads.
TEST(BandPlanSave, NoNameOrCaptionChangesHowTheRestOfTheFileReads) {
    // The file's name is in Latin-1 bytes while its content is UTF-8. The reload must give the
    // description back unchanged, and the saved Name key reads "Bänder" as UTF-8.
    Plan plan;
    // "Bänder.bpl" with its name in Latin-1 bytes, in a UTF-8 file.
    auto& named = plan.select(plan.add(
        "B\xE4nder.bpl", "[MainBand]\r\nDescription=Diapason \xC3\xA9t\xC3\xA9\r\nNumSubBands=0\r\n"));
    auto& latin = plan.select(plan.addFixture("latin1.bpl"));
    latin.Caption = "\xD0\x94\xD0\xB8\xD0\xB0\xD0\xBF"; // Cyrillic, which Windows-1252 lacks
    ASSERT_TRUE(plan.store.SaveBandPlan(named));
    ASSERT_TRUE(plan.store.SaveBandPlan(latin));

    Plan again;
    auto& namedAgain = again.select(again.add("B\xE4nder.bpl", plan.dir.read("B\xE4nder.bpl")));
    // After the Cyrillic caption is saved into the single-byte file, the reload must give that
    // caption back. The Latin-1 description and the sub-band texts must also read exactly as
    // before.
    auto& latinAgain = again.select(again.add("latin1.bpl", plan.dir.read("latin1.bpl")));
    EXPECT_EQ(namedAgain.Description, "Diapason \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(latinAgain.Caption, latin.Caption);
    EXPECT_EQ(latinAgain.Description, "B\u00e4nder f\u00fcr \u00dcbersee");
    EXPECT_EQ(sub(latinAgain, 0).Caption, "Gr\u00f6\u00dfen");
    EXPECT_EQ(sub(latinAgain, 0).Description, "Stra\u00dfe");
    clsINIFile ini;
    ini.init(namedAgain.FilePath);
    EXPECT_EQ(ini.GetItem("MainBand", "Name", ""), "B\u00e4nder");
}

} // namespace
