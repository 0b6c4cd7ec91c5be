// The DRM decoder's start over a fake launcher and watch, and the real launcher on a stand-in script.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mainwindow/DreamStart.h"
#include "platform/process/ProgramLauncher.h"
#include "platform/profile/testing/TempFolder.h"
#include "platform/runtime/NestedLoops.h"

namespace {

// Records each port call DreamStart makes and answers with the values the test sets. For running,
// the table uses 0 for none running, 1 for one running and -1 for a process list that cannot be
// read. The last of these leads to the system-error message and no launch. A pid of 0 from Launch
// is a failed start: the "failed start" row expects the "failed to execute" message, leaves
// DreamProcessId at its earlier 12 and gives no setTargetProcessId call.
class FakeDreamPorts final : public mainwindow::DreamPorts {
public:
    ReceiverState* state = nullptr;
    int16_t running = 0;
    int32_t capture = 3, playback = 1, tuned = 70'550'000;
    int32_t pid = 4242;
    std::vector<std::string> ini, messages, launched, traces;
    std::vector<std::vector<std::string>> args;
    std::vector<int32_t> shows, targets;
    bool startingInsideLaunch = false;
    int pumps = 0, sleptMs = 0;

    int16_t IsProcessRunning(const std::string& exe) override {
        EXPECT_EQ(exe, "DREAM.exe");
        return running;
    }
    void setTargetProcessId(int32_t id) override { targets.push_back(id); }
    int32_t CurrentCaptureDevice() override { return capture; }
    int32_t CurrentPlaybackDevice() override { return playback; }
    int32_t TunedFrequency() override { return tuned; }
    void ProfileSaveItem(const std::string& s, const std::string& k, const std::string& v) override {
        ini.push_back("[" + s + "]" + k + "=" + v);
    }
    int32_t Launch(const std::string& program, const std::vector<std::string>& a, int32_t show) override {
        // Records DreamStarting as it stands during the launch. The table expects true here and
        // false once RunDREAM returns, so the flag must be set before Launch and cleared
        // afterwards.
        startingInsideLaunch = state->DreamStarting;
        launched.push_back(program);
        args.push_back(a);
        shows.push_back(show);
        return pid;
    }
    // The decoder's windows show from this pump on; how many there are, and the styles given.
    int windowsFromPump = 1, windows = 1;
    std::vector<int32_t> styles;
    // Logs every style given. It returns 0 until the pump count reaches windowsFromPump, and 0
    // again once the windows have been reported. Otherwise std::exchange hands back the window
    // count once and zeroes it, so exactly one call sees the windows appear. For example, with
    // windowsFromPump 10 the call after the tenth pump returns 1.
    int32_t ApplyWindowStyle(int32_t style) override {
        styles.push_back(style);
        if (pumps < windowsFromPump || windows == 0) return 0;
        return std::exchange(windows, 0);
    }
    // From this pump on a close waits for the start (0: none does).
    int closeFromPump = 0;
    // Because ++pumps starts at 1, a closeFromPump of 0 never matches and no close ever waits. The
    // close-waiting flag is global to the runtime, so the window-style test clears it after each
    // case.
    void Pump() override {
        if (++pumps == closeFromPump) runtime::setCloseWaiting(true);
    }
    // Adds up the requested milliseconds without sleeping, so the 600 expected per start is the
    // total wait asked for across all pumps.
    void Sleep(int32_t ms) override { sleptMs += ms; }
    void Trace(const std::string& line) override { traces.push_back(line); }
    void MsgBox(const std::string& text) override { messages.push_back(text); }
};

// With a decoder reported as running, the start stops before writing any profile item and leaves a
// single trace line that gives the reason.
TEST(RunDREAM, ADecoderAlreadyRunningIsNotStartedAndTheTraceSaysWhy) {
    ReceiverState st;
    st.DRM.RunDreamOnDRM = true;
    st.DRM.PathToDream = "/opt/dream";
    FakeDreamPorts p;
    p.state = &st;
    p.running = 1;
    mainwindow::DreamStart d(st, p);
    d.RunDREAM();
    EXPECT_TRUE(p.launched.empty());
    EXPECT_TRUE(p.ini.empty());
    EXPECT_EQ(p.traces,
              std::vector<std::string>{
                  "frmMain.RunDREAM: a process named DREAM.exe runs already, so no decoder is started"});
}

// Each row gives the options, the receiver state and the port answers, and then what must be
// launched, traced, saved and shown.
TEST(RunDREAM, StartsTheDecoderAsItsOptionsAndTheReceiverSay) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* what;
        bool run;
        std::string path, userArgs;
        int16_t running;
        int32_t capture, playback, tuned, style, pid;
        bool iq, hiSide;
        std::string traced; // the command line traced; empty: nothing started
        Words words;        // the argv after the program
        int32_t show;
        std::vector<std::string> ini, messages;
    };
    const std::vector<std::string> lowSide = {"[window geometry]analdemvis=0", "[receiver]flipspectrum=1"};
    const std::string path = "/opt/my dream/dream";
    // Values read from the rows. %CurFreq% is the tuned frequency divided by 10,000 and truncated:
    // 70,559,999 gives 7055, and the lower-case form is replaced too. -I is the capture device
    // less two (3→1, 2→0, 4→2). -O is 0 for playback 1 and 3 for playback 5. -C 3 appears only in
    // I/Q mode. Window style 0, 1, 2 and 7 give show values 4, 6, 0 and 1. The flipspectrum item
    // is 1 on the low side and 0 on the high side. The quoted "a b" stays one word, and ";" stays
    // inside its word.
    const Case cases[] = {
        {"option off", false, path, "", 0, 3, 1, 70'550'000, 0, 1, false, false, "", {}, 0, {}, {}},
        {"empty path", true, "", "", 0, 3, 1, 70'550'000, 0, 1, false, false, "", {}, 0, {}, {}},
        {"running", true, path, "", 1, 3, 1, 70'550'000, 0, 1, false, false, "", {}, 0, {}, {}},
        {"list unreadable",
         true,
         path,
         "",
         -1,
         3,
         1,
         70'550'000,
         0,
         1,
         false,
         false,
         "",
         {},
         0,
         {},
         {"System Error checking for process DREAM.EXE - Please report Problem to Nerix"}},
        {"I/Q, the Part's example",
         true,
         path,
         "-f %CurFreq% x%curfreq%",
         0,
         3,
         1,
         70'559'999,
         0,
         77,
         true,
         false,
         path + " -M 0 -I 1 -O 0 -C 3  -f 7055 x7055",
         {"-M", "0", "-I", "1", "-O", "0", "-C", "3", "-f", "7055", "x7055"},
         4,
         lowSide,
         {}},
        {"devices 1 and 2, not I/Q",
         true,
         path,
         "",
         0,
         2,
         1,
         0,
         1,
         77,
         false,
         false,
         path + " -M 0 -I 0 -O 0   ",
         {"-M", "0", "-I", "0", "-O", "0"},
         6,
         lowSide,
         {}},
        {"high side, hidden",
         true,
         path,
         "\"a b\" a;touch",
         0,
         4,
         5,
         0,
         2,
         77,
         false,
         true,
         path + " -M 0 -I 2 -O 3   \"a b\" a;touch",
         {"-M", "0", "-I", "2", "-O", "3", "a b", "a;touch"},
         0,
         {"[window geometry]analdemvis=0", "[receiver]flipspectrum=0"},
         {}},
        {"style 7",
         true,
         path,
         "",
         0,
         3,
         1,
         0,
         7,
         77,
         false,
         false,
         path + " -M 0 -I 1 -O 0   ",
         {"-M", "0", "-I", "1", "-O", "0"},
         1,
         lowSide,
         {}},
        {"failed start",
         true,
         path,
         "",
         0,
         3,
         1,
         0,
         0,
         0,
         false,
         false,
         path + " -M 0 -I 1 -O 0   ",
         {"-M", "0", "-I", "1", "-O", "0"},
         4,
         lowSide,
         {"DREAM program located at : " + path + "\r\n failed to execute"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiverState st;
        st.DRM.RunDreamOnDRM = c.run;
        st.DRM.PathToDream = c.path;
        st.DRM.DreamProgArgs = c.userArgs;
        st.DRM.DreamWindowStyle = c.style;
        st.IQMode = c.iq;
        st.HiSideLoActive = c.hiSide;
        FakeDreamPorts p;
        p.state = &st;
        p.running = c.running;
        p.capture = c.capture;
        p.playback = c.playback;
        p.tuned = c.tuned;
        p.pid = c.pid;
        mainwindow::DreamStart d(st, p);
        // A non-zero earlier id, so the failed-start row can show that a pid of 0 does not
        // overwrite it.
        d.DreamProcessId = 12;
        d.RunDREAM();
        EXPECT_EQ(p.ini, c.ini);
        EXPECT_EQ(p.messages, c.messages);
        EXPECT_FALSE(st.DreamStarting);
        // A row with an empty traced string expects no launch, only the profile items and messages
        // already checked.
        if (c.traced.empty()) {
            EXPECT_TRUE(p.launched.empty());
            continue;
        }
        ASSERT_EQ(p.launched, std::vector<std::string>{c.path});
        EXPECT_EQ(p.traces, std::vector<std::string>{"frmMain.RunDREAM: " + c.traced});
        EXPECT_EQ(p.args[0], c.words);
        EXPECT_EQ(p.shows[0], c.show);
        EXPECT_TRUE(p.startingInsideLaunch);
        // The fake reports windows from the first pump, so every style here needs only the usual
        // six pumps.
        EXPECT_EQ(p.pumps, 6);
        EXPECT_EQ(p.sleptMs, 600);
        EXPECT_EQ(d.DreamProcessId, c.pid ? c.pid : 12);
        EXPECT_EQ(p.targets, c.pid ? std::vector<int32_t>{c.pid} : std::vector<int32_t>{});
    }
}

// Minimised or hidden, the decoder's windows are given the style as they show: the start pumps on past
// its usual six until one has shown, within a bound, or until a close waits for it.
TEST(RunDREAM, GivesTheDecoderItsWindowStyleAsItsWindowsShowWithinABound) {
    using mainwindow::DreamStart;
    // windowsFromPump is when the fake first reports the decoder's windows. pumps and stylings are
    // the expected pump count and number of ApplyWindowStyle calls. closeFromPump is the pump at
    // which a close starts waiting. Read across the rows: style 0 is never applied. Other styles
    // are applied on every pump. Pumping runs past kPumps until the windows show, up to
    // kPumpsAwaitingWindows, or stops when a close waits. A close that waits from the start still
    // leaves the usual kPumps. A failed start gets no styling at all.
    const struct Case {
        const char* what;
        int32_t style, pid;
        int windowsFromPump;
        int pumps;
        size_t stylings;
        int closeFromPump = 0;
    } cases[] = {
        {"shown as opened", 0, 77, 1, DreamStart::kPumps, 0},
        {"minimised, at once", 1, 77, 1, DreamStart::kPumps, DreamStart::kPumps},
        {"hidden, late", 2, 77, 10, 10, 10},
        {"hidden, never", 2, 77, 1000, DreamStart::kPumpsAwaitingWindows, DreamStart::kPumpsAwaitingWindows},
        {"hidden, never, a close waits", 2, 77, 1000, 9, 9, 9},
        {"hidden, never, a close waits at once", 2, 77, 1000, DreamStart::kPumps, DreamStart::kPumps, 1},
        {"failed start", 1, 0, 1, DreamStart::kPumps, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiverState st;
        st.DRM.RunDreamOnDRM = true;
        st.DRM.PathToDream = "/opt/dream";
        st.DRM.DreamWindowStyle = c.style;
        FakeDreamPorts p;
        p.state = &st;
        p.pid = c.pid;
        p.windowsFromPump = c.windowsFromPump;
        p.closeFromPump = c.closeFromPump;
        DreamStart d(st, p);
        d.RunDREAM();
        // Clears the global flag that Pump may have set, so it does not carry into the next case
        // or test.
        runtime::setCloseWaiting(false);
        EXPECT_EQ(p.pumps, c.pumps);
        EXPECT_EQ(p.styles, std::vector<int32_t>(c.stylings, c.style));
    }
}

// Polls up to 500 times at 10 ms, so about five seconds. A zombie still answers kill(pid, 0), so
// true means the launcher reaped the child.
bool gone(pid_t pid) {
    // Reaped: no such process any more (a zombie would still answer).
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The real launcher on a script in a folder with a blank in its name: exact argv, no shell, only the
// three standard descriptors open, and no zombie once it ends.
TEST(ProgramLauncher, StartsTheProgramWithoutAShellAndReapsIt) {
    profile::testing::TempFolder folder;
    const std::string dir = folder.path() + "/with blank";
    // A blank in the folder name fails the test if the path is split or passed through a shell.
    std::filesystem::create_directory(dir);
    const std::string script = dir + "/dream";
    // A descriptor the receiver holds without close-on-exec, as an instance lock would be.
    const int held = ::open((dir + "/lock").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(held, 3);
    {
        std::ofstream s(script);
        // args.txt and fds.txt are relative paths, so they only land in dir if WorkingDirectory
        // takes effect. Each argument is written in brackets, which shows exactly where word
        // boundaries fall.
        s << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > args.txt\n"
          << "for fd in 0 1 2 " << held << "; do [ -e /proc/$$/fd/$fd ] && echo $fd; done > fds.txt\n";
    }
    ::chmod(script.c_str(), 0755);
    process::SpawnLauncher launcher;
    process::LaunchRequest r;
    r.Program = script;
    r.Args = {"-M", "0"};
    // Words taken from the split are passed through unchanged: the quotes group "a b", while ";"
    // and "$HOME" stay literal text because no shell sees them.
    for (std::string& a : process::splitArguments("\"a b\" a;touch X $HOME"))
        r.Args.push_back(a);
    r.WorkingDirectory = dir;
    const process::Pid pid = launcher.Start(r);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(gone(pid));
    std::ifstream argsFile(dir + "/args.txt");
    const std::string args((std::istreambuf_iterator<char>(argsFile)), {});
    EXPECT_EQ(args, "[-M]\n[0]\n[a b]\n[a;touch]\n[X]\n[$HOME]\n");
    // No file X exists, which shows that "touch X" was never run as a command.
    EXPECT_FALSE(std::filesystem::exists(dir + "/X"));
    std::ifstream fdsFile(dir + "/fds.txt");
    const std::string fds((std::istreambuf_iterator<char>(fdsFile)), {});
    // Only 0, 1 and 2 are listed, so the held descriptor was closed in the child.
    EXPECT_EQ(fds, "0\n1\n2\n");
    ::close(held);

    process::LaunchRequest bad;
    bad.Program = dir + "/args.txt"; // not executable
    // A file without execute permission cannot start, and Start reports that with 0.
    EXPECT_EQ(launcher.Start(bad), 0);
}

} // namespace
