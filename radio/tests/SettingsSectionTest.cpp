// One object's keys in the settings file: a stored text that does not convert keeps the value in force,
// and the object's save of that value leaves the user's text in the file until the value changes.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile/FileSettingsStore.h"
#include "platform/profile/testing/TempFolder.h"
#include "radio/SettingsSection.h"

using profile::testing::TempFolder;

TEST(SettingsSection, ATextThatDoesNotConvertStaysInTheFileUnlessTheValueChanges) {
    TempFolder dir;
    const std::string file = dir.write(
        "NerixSDR/NerixSDR.ini", "[VFO]\r\nStep=ten\r\nRate=fast\r\nLevel=loud\r\nOn=sometimes\r\nN=5\r\n");
    const auto run = [&](int32_t newStep) {
        profile::FileSettingsStore store(dir.path());
        SettingsSection s(store, "VFO", "clsVFO");
        const int32_t step = s.readInt32("Step", 7);
        const double rate = s.readDouble("Rate", 2.5);
        const float level = s.readSingle("Level", 0.5f);
        const bool on = s.readBool("On", true);
        EXPECT_EQ(step, 7);
        EXPECT_EQ(rate, 2.5);
        EXPECT_EQ(level, 0.5f);
        EXPECT_TRUE(on);
        s.writeInt("Step", newStep);
        s.writeDouble("Rate", rate);
        s.writeSingle("Level", level);
        s.writeBool("On", on);
        s.writeInt("N", s.readInt32("N", 0) + 1);
        s.commit();
    };
    run(7);
    EXPECT_EQ(TempFolder::readFile(file),
              "[VFO]\r\nStep=ten\r\nRate=fast\r\nLevel=loud\r\nOn=sometimes\r\nN=6\r\n");
    run(8);
    EXPECT_EQ(TempFolder::readFile(file),
              "[VFO]\r\nStep=8\r\nRate=fast\r\nLevel=loud\r\nOn=sometimes\r\nN=7\r\n");
}
