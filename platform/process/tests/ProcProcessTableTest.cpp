// The /proc process table: names as the kernel reports them, identities that tell runs apart, and SIGTERM
// only for the run that was recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/process/ProcProcessTable.h"
#include "platform/process/testing/ChildProcess.h"

using namespace std::chrono_literals;
using process::ProcProcessTable;
using process::testing::ChildProcess;
using process::testing::ProgramCopy;
namespace procfs = process::procfs;

namespace {

// The bound on each wait for a child's line or exit, so that a child that hangs fails its test
// instead of stalling the suite.
constexpr auto kBound = 60s;

// Returns the entry for pid, or null when no entry has it. The pointer points into list, so it is
// good only while that vector lives.
const process::ProcessNames* find(const std::vector<process::ProcessNames>& list, process::Pid pid) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.pid == pid; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

// The second case's name holds blanks and a ")", yet 123 is expected, so field 22 is counted from
// the last ")". A line that ends before field 22, one without parentheses, a non-numeric field and
// an empty line each give no value.
TEST(ProcStat, StartTimeIsField22EvenWhenTheNameHoldsBlanksAndParentheses) {
    const struct {
        std::string line;
        std::optional<uint64_t> startTime;
    } cases[] = {
        {"42 (dream) S 1 42 42 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 1 0 987654 1000 200\n", 987654},
        {"42 (a) (b) 7 8 9) R 1 42 42 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 1 0 123 1000 200", 123},
        {"42 (x) S 1 42 42 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 1 0", std::nullopt},
        {"42 dream S 1 42 42 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 1 0 987654", std::nullopt},
        {"42 (x) S 1 42 42 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 1 0 12x 1000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(procfs::parseStartTime(c.line), c.startTime) << c.line;
}

TEST(ProcNames, AreTheBareFileNamesOfTheExecutableAndOfArgvZero) {
    EXPECT_EQ(procfs::exeFileName("/usr/bin/dream"), "dream");
    // The directory and a trailing " (deleted)" are dropped.
    EXPECT_EQ(procfs::exeFileName("/opt/dec/DREAM.exe (deleted)"), "DREAM.exe");
    EXPECT_EQ(procfs::exeFileName(""), "");
    using namespace std::string_literals;
    // "\0000" is a NUL followed by "0", since an octal escape takes at most three digits, so the
    // arguments after the path are "-M" and "0".
    EXPECT_EQ(procfs::commandFileName("/opt/My Decoder/dream\0-M\0000\0"s), "dream");
    EXPECT_EQ(procfs::commandFileName("DREAM.exe\0"s), "DREAM.exe");
    EXPECT_EQ(procfs::commandFileName(""), "");
}

TEST(ProcNames, AScriptIsTheSecondOrThirdWordWhoseOwnLineNamesTheInterpreter) {
    using namespace std::string_literals;
    const std::map<std::string, std::string> files = {
        {"/opt/dec/DREAM.exe", "#!/bin/sh"},
        {"/opt/My Decoder/dream", "#! /bin/bash -e"},
        {"/home/u/dream.py", "#!/usr/bin/env python3"},
        {"/opt/dec/notes", "dream"},
    };
    // Stands in for reading a file's first line: the map's text, or no value for any path it
    // lacks, as "/opt/dec/missing".
    const procfs::FirstLineReader firstLine = [&](const std::string& word) -> std::optional<std::string> {
        const auto it = files.find(word);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    const struct {
        std::string cmdline;
        std::string script;
    } cases[] = {
        {"/bin/sh\0/opt/dec/DREAM.exe\0-M\0000\0"s, "DREAM.exe"},
        {"/bin/bash\0-e\0/opt/My Decoder/dream\0"s, "dream"}, // the line's argument comes first
        {"python3\0/home/u/dream.py\0"s, "dream.py"},         // env ran the program its line names
        {"vim\0/opt/dec/DREAM.exe\0"s, ""},                   // a program that only reads the script
        {"/bin/bash\0/opt/dec/DREAM.exe\0"s, ""},             // its line names another interpreter
        {"/bin/sh\0/opt/dec/notes\0"s, ""},                   // no "#!" line
        {"/bin/sh\0-e\0-x\0/opt/dec/DREAM.exe\0"s, ""},       // never where the kernel puts a script
        {"/bin/sh\0/opt/dec/missing\0"s, ""},
        {"/bin/sh\0"s, ""},
        {""s, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(procfs::scriptFileName(c.cmdline, firstLine), c.script) << c.cmdline;
}

TEST(ProcProcessTable, ListIsUnavailableWithoutAProcessFolder) {
    // A folder that doesn't exist yields no list at all rather than an empty one.
    EXPECT_FALSE(ProcProcessTable("/nonexistent-proc-folder").list().has_value());
}

TEST(ProcProcessTable, ListsAChildUnderItsFileNameAndArgvZeroUntilItIsReaped) {
    // The copy's file name holds a blank, and the child is given an argv[0] with a different
    // directory and name. This way exeName and commandName can each be checked against its own
    // source.
    ProgramCopy program(NERIX_PROCESS_PROBE, "Decoder Probe.exe");
    ChildProcess child(program.path(), {"/elsewhere/Told Name", "idle"});
    // "ready" shows the child runs the probe, so /proc already shows its new names.
    ASSERT_EQ(child.readLine(kBound), "ready");
    ProcProcessTable table;

    const auto running = table.list();
    ASSERT_TRUE(running.has_value());
    const process::ProcessNames* names = find(*running, child.pid());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->exeName, "Decoder Probe.exe");
    EXPECT_EQ(names->commandName, "Told Name");
    const auto identity = table.identify(child.pid());
    ASSERT_TRUE(identity.has_value());
    // The child started after this test process, so its start time cannot be smaller.
    EXPECT_GE(identity->startTime, table.identify(::getpid()).value().startTime);

    child.signal(SIGKILL);
    ASSERT_TRUE(child.waitFor(kBound).has_value());
    // Once reaped, the pid is gone from both the list and identify.
    EXPECT_EQ(find(table.list().value(), child.pid()), nullptr);
    EXPECT_FALSE(table.identify(child.pid()).has_value());
}

TEST(ProcProcessTable, ListsAScriptUnderItsOwnNameBesideItsInterpreters) {
    ProgramCopy interpreter(NERIX_PROCESS_PROBE, "probe");
    const std::filesystem::path script =
        std::filesystem::path(interpreter.path()).parent_path() / "Decoder Script";
    // The probe idles as the script's interpreter, with the line's argument.
    std::ofstream(script) << "#!" << interpreter.path() << " idle\n";
    // Without the execute bit the kernel would not run the script through its "#!" line.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The kernel runs the interpreter with "idle", then the script path, then "-M" and "0". This
    // puts the script third, after the line's argument.
    ChildProcess child(script.string(), {script.string(), "-M", "0"});
    ASSERT_EQ(child.readLine(kBound), "ready");

    const auto running = ProcProcessTable().list();
    ASSERT_TRUE(running.has_value());
    const process::ProcessNames* names = find(*running, child.pid());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->exeName, "probe");
    EXPECT_EQ(names->commandName, "probe");
    EXPECT_EQ(names->scriptName, "Decoder Script");
    const process::ProcessNames* self = find(*running, ::getpid());
    ASSERT_NE(self, nullptr);
    // The test process runs no script, so it gets no script name.
    EXPECT_EQ(self->scriptName, "");
}

TEST(ProcProcessTable, TerminatesOnlyTheRunItWasGiven) {
    ProcProcessTable table;
    for (const bool sameRun : {true, false}) {
        ChildProcess child(NERIX_PROCESS_PROBE, {"probe", "idle"});
        process::ProcessIdentity identity = table.identify(child.pid()).value();
        // With the start time one higher, terminate must refuse and send nothing.
        if (!sameRun) ++identity.startTime; // what a later process under the same pid looks like

        EXPECT_EQ(table.terminate(identity), sameRun);
        // A SIGTERM sent above is fatal at once, so it would win over the SIGKILL that follows.
        child.signal(SIGKILL);
        const auto status = child.waitFor(kBound);
        ASSERT_TRUE(status.has_value());
        ASSERT_TRUE(WIFSIGNALED(*status));
        // The signal the child died of shows whether terminate sent SIGTERM: SIGTERM only for the
        // same run.
        EXPECT_EQ(WTERMSIG(*status), sameRun ? SIGTERM : SIGKILL) << sameRun;
    }
    // An identity with pid 0 and start time 0 is expected to be refused.
    EXPECT_FALSE(table.terminate({0, 0}));
}
