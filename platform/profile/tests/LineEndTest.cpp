// Settings files whose lines end otherwise than in CR LF, as copies and editors leave them: each reads as
// its CR LF twin, a save of the values it holds leaves it byte for byte, and a save of one changed value
// changes that value's text alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/profile/FileSettingsStore.h"
#include "platform/profile/testing/LineEnds.h"
#include "platform/profile/testing/TempFolder.h"

using namespace profile;
using profile::testing::LineEndVariant;
using profile::testing::replacedFirst;
using profile::testing::TempFolder;

namespace {

constexpr const char* kApp = "NerixSDR";
const std::string kModelSection = "RXModel.Soft Rock 40-7.055MHz";

// A blank line and a section of another owner among the main window's keys.
const std::string kSettings = "[frmMain]\r\nSDRModelNo=13\r\nAutoStartSDR=True\r\n"
                              "SaveRecordingsPath=/home/user/Recordings\r\n\r\n[" +
                              kModelSection + "]\r\nTunedFrequency=70430000\r\nHiSideLo=True\r\n";
const std::vector<std::pair<std::string, std::string>> kKeys{{"frmMain", "SDRModelNo"},
                                                             {"frmMain", "AutoStartSDR"},
                                                             {"frmMain", "SaveRecordingsPath"},
                                                             {kModelSection, "TunedFrequency"},
                                                             {kModelSection, "HiSideLo"}};

class SettingsFileLineEnds : public ::testing::TestWithParam<LineEndVariant> {};

} // namespace

TEST_P(SettingsFileLineEnds, ReadAsTheirCrLfTwinAndKeepTheirBytesThroughASave) {
    const std::string file = withLineEnds(kSettings, GetParam());
    TempFolder twinDir, dir;
    twinDir.write("NerixSDR/NerixSDR.ini", kSettings);
    const std::string path = dir.write("NerixSDR/NerixSDR.ini", file);

    {
        const FileSettingsStore twin(twinDir.path());
        FileSettingsStore store(dir.path());
        EXPECT_EQ(store.GetSetting(kApp, "frmMain", "SDRModelNo"), "13");
        for (const auto& [section, key] : kKeys)
            EXPECT_EQ(store.GetSetting(kApp, section, key, "<none>"), twin.GetSetting(kApp, section, key))
                << section << "/" << key;
        // Every value saved as the run read it: nothing to write.
        for (const auto& [section, key] : kKeys)
            store.SaveSetting(kApp, section, key, store.GetSetting(kApp, section, key));
        ASSERT_TRUE(store.commit());
        EXPECT_EQ(TempFolder::readFile(path), file) << "a save of the values read changed the file";

        store.SaveSetting(kApp, "frmMain", "SDRModelNo", "14");
        ASSERT_TRUE(store.commit());
    }
    EXPECT_EQ(TempFolder::readFile(path), replacedFirst(file, "SDRModelNo=13", "SDRModelNo=14"));
    const FileSettingsStore again(dir.path());
    EXPECT_EQ(again.GetSetting(kApp, "frmMain", "SDRModelNo"), "14");
    EXPECT_EQ(again.GetSetting(kApp, "frmMain", "AutoStartSDR"), "True");
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileLineEnds,
                         ::testing::ValuesIn(profile::testing::lineEndVariants()),
                         [](const auto& info) { return info.param.name; });
