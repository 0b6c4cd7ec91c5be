// The FFT plans' measuring program: what it writes, and the measurer that starts it from the program and
// ends it with the program.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/process/ProcProcessTable.h"
#include "platform/process/testing/ChildProcess.h"
#include "platform/profile/testing/TempFolder.h"
#include "startup/WisdomMeasurer.h"

namespace {

using namespace std::chrono_literals;
using process::testing::ChildProcess;
using profile::testing::TempFolder;

// Bounds both the wait for a child to end and the polling for the arguments file, so a hung
// program fails the test instead of stalling it.
constexpr auto kBound = 120s;

// Yields the exit code only when the child ended normally within the bound; a timeout or a signal
// gives nullopt, which then fails any comparison with 0 or 2.
std::optional<int> exitCode(ChildProcess& child) {
    const std::optional<int> status = child.waitFor(kBound);
    if (!status || !WIFEXITED(*status)) return std::nullopt;
    return WEXITSTATUS(*status);
}

// std::getline drops the final newline without adding an empty entry, so "a\nb\n" gives two lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Waits within the bound until the file holds n lines.
bool waitForLines(const std::string& file, size_t n) {
    // Rereads the whole file every 10 ms, since the script writes it from another process; the
    // result is false only once the bound has passed with too few lines.
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (lines(TempFolder::readFile(file)).size() < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

} // namespace

// A second run asking only for a size the first run already covered must leave both the file's
// write time and its content untouched.
TEST(FFTWisdomProgram, WritesTheWisdomOfTheSizesAndLeavesItAsItIsTheNextTime) {
    const TempFolder folder;
    const std::string file = folder.file("cache/NerixSDR/fftwf-wisdom");
    ChildProcess first(NERIX_FFT_WISDOM, {NERIX_FFT_WISDOM, file, "256", "512"});
    EXPECT_EQ(exitCode(first), 0);
    const std::string wisdom = TempFolder::readFile(file);
    // The wisdom must start with "(fftw-3"; the text is printed on failure.
    EXPECT_EQ(wisdom.rfind("(fftw-3", 0), 0u) << wisdom;
    const auto written = std::filesystem::last_write_time(file);

    ChildProcess again(NERIX_FFT_WISDOM, {NERIX_FFT_WISDOM, file, "512"});
    EXPECT_EQ(exitCode(again), 0);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_EQ(TempFolder::readFile(file), wisdom);
}

TEST(FFTWisdomProgram, RefusesWhatIsNotAFileAndSizes) {
    const TempFolder folder;
    const std::string file = folder.file("wisdom");
    // Each argument list is refused: no arguments, a file with no size, a zero size, a negative
    // size, trailing junk after a size, and an empty size.
    const std::vector<std::vector<std::string>> refused = {
        {}, {file}, {file, "0"}, {file, "-512"}, {file, "512x"}, {file, "512", ""}};
    for (const auto& args : refused) {
        std::vector<std::string> argv{NERIX_FFT_WISDOM};
        argv.insert(argv.end(), args.begin(), args.end());
        // The error stream goes to /dev/null so the usage messages stay out of the test output.
        ChildProcess program(NERIX_FFT_WISDOM, argv, {.error = "/dev/null"});
        EXPECT_EQ(exitCode(program), 2) << args.size();
    }
    // No refused run may create the file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A stand-in for the measuring program writes down its arguments, one a line, and then measures for ever.
class WisdomMeasurerTest : public ::testing::Test {
protected:
    // The script records its own process id ($$) first. exec then turns the shell into sleep under
    // that same id, so the recorded id is the process the measurer must end.
    WisdomMeasurerTest() {
        folder.write("measurer",
                     "#!/bin/sh\nprintf '%s\\n' $$ \"$@\" > '" + folder.file("args") + "'\nexec sleep 600\n");
        std::filesystem::permissions(folder.file("measurer"), std::filesystem::perms::owner_all);
    }

    TempFolder folder;
    process::SpawnLauncher launcher;
    process::ProcProcessTable processes;
};

// Ended as the close begins, or only as the measurer goes: either way it is gone with the measurer.
TEST_F(WisdomMeasurerTest, StartsTheProgramOnTheFileAndSizesAndEndsItWithItself) {
    for (const bool endedFirst : {true, false}) {
        // Removing the previous pass's file stops waitForLines from counting stale lines.
        std::filesystem::remove(folder.file("args"));
        pid_t pid = 0;
        {
            startup::WisdomMeasurer measurer(launcher, processes, folder.file("measurer"));
            ASSERT_TRUE(measurer.start("/cache/wisdom", {2048, 4096}));
            EXPECT_FALSE(measurer.start("/cache/wisdom", {2048})) << "one measuring at a time";
            // Four lines are expected: the process id, the file and the two sizes.
            ASSERT_TRUE(waitForLines(folder.file("args"), 4));
            const auto args = lines(folder.read("args"));
            EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()),
                      (std::vector<std::string>{"/cache/wisdom", "2048", "4096"}));
            pid = std::stoi(args[0]);
            ASSERT_TRUE(processes.identify(pid).has_value());
            // The pass with endedFirst false leaves ending to the destructor alone.
            if (endedFirst) measurer.end();
        }
        // Ended and reaped by the time the measurer has gone: no process left behind.
        EXPECT_FALSE(processes.identify(pid).has_value()) << endedFirst;
    }
}

// A program that exists but gets no sizes, and sizes with no program to run, must each make start
// return false.
TEST_F(WisdomMeasurerTest, StartsNothingWithoutSizesOrAProgram) {
    const struct {
        std::string program;
        std::vector<int32_t> sizes;
    } cases[] = {
        {folder.file("measurer"), {}},
        {folder.file("no such program"), {2048}},
    };
    for (const auto& c : cases) {
        startup::WisdomMeasurer measurer(launcher, processes, c.program);
        EXPECT_FALSE(measurer.start("/cache/wisdom", c.sizes)) << c.program;
    }
}
