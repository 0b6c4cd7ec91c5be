// The program run as a user runs it, in a folder of the run's own: its program folder with the shipped
// band plans, its settings file, the test mode's record of messages and answers for file dialogs, and
// its trace log, all read from outside.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/Screen.h"
#include "e2e/harness/Servers.h"

namespace e2e {

// The caption the main window carries once the saved receiver is set up.
inline const std::string kSoftRockCaption = "NerixSDR - Soft Rock 40-7.055MHz";

// What a run of the program needs beside the program: the X server, the sound server and the screen.
// Made once per test process; under CI=true a missing server program fails, elsewhere it skips.
class Servers {
public:
    // The servers, started at the first call; nullptr with the reason when they cannot be had.
    static Servers* get(std::string* why);

    XServer& x() { return *x_; }
    SoundServer& sound() { return *sound_; }
    Screen& screen() { return *screen_; }
    const std::filesystem::path& folder() const { return folder_; }

    // The sound server ends as a crash ends it, and a new one takes its place on the same socket, as a
    // desktop's server does when it restarts.
    void killSound() { sound_->kill(); }
    void startSound() { sound_ = std::make_unique<SoundServer>(folder_); }

    ~Servers();

private:
    Servers();
    std::filesystem::path folder_;
    std::unique_ptr<XServer> x_;
    std::unique_ptr<SoundServer> sound_;
    std::unique_ptr<Screen> screen_;
};

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path settingsFile() const { return root_ / "config/NerixSDR/NerixSDR.ini"; }
    std::filesystem::path traceFile() const { return home() / "NerixSDR.log"; }
    // The FFT plans the program measures once and keeps in its cache folder.
    std::filesystem::path wisdomFile() const { return root_ / "cache/NerixSDR/fftwf-wisdom"; }

    void writeSettings(const std::string& ini) const;
    void addBandPlan(const std::string& name, const std::string& text) const;
    // The next file dialog's answer: a full path.
    void answerFileDialog(const std::string& path) const;
    // The next popup menu's answer: the caption of the item to choose.
    void answerPopupMenu(const std::string& caption) const;
    // The next message box stays up, unanswered, as a person leaves one, until answerBoxLeftUp.
    void leaveNextBoxUp() const;
    void answerBoxLeftUp() const;

    // The messages and dialogs the program's test mode wrote down, one a line.
    std::vector<std::string> dialogs() const;
    std::vector<std::string> trace() const;

    // The environment the program runs with, set in this process for the children it starts.
    void enter() const;

    // Programs started from now on show their message boxes and dialogs and wait for an answer, as
    // for a person, instead of the test mode's record and answers.
    bool dialogsWaitForAPerson = false;

private:
    std::filesystem::path root_;
};

// The settings of a receiver run: model 13 (no hardware line; the signal path's oscillator tunes it).
std::string softRockSettings(bool autoStart, const std::string& more = "");

class Program {
public:
    // Starts NerixSDR with the arguments in the sandbox's environment.
    Program(const Sandbox& sandbox, const std::vector<std::string>& arguments = {"trace"});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return child_->pid(); }
    bool running() { return !child_->waitFor(0ms); }
    // The wait status once it ended within the bound.
    std::optional<int> waitForEnd(std::chrono::milliseconds bound) { return child_->waitFor(bound); }
    // The wait status once it ended, waiting as long as it makes progress (see waitWhileProgressing);
    // nullopt with the reason otherwise.
    std::optional<int> waitForEndOfClose(const Sandbox& sandbox, std::string* why = nullptr);
    // The window with the caption once it shows, waiting as long as the program makes progress;
    // nullopt with the reason when it stalls or ends first.
    std::optional<WindowOnScreen> waitForWindow(Screen& screen, const std::string& caption,
                                                const Sandbox& sandbox, std::string* why);
    // As waitForWindow, for the first window the test takes for the one it waits for.
    std::optional<WindowOnScreen> waitForWindow(Screen& screen,
                                                const std::function<bool(const WindowOnScreen&)>& wanted,
                                                const Sandbox& sandbox, std::string* why);
    // Whether the window with the caption went, waiting as long as the program makes progress.
    bool waitForWindowGone(Screen& screen, const std::string& caption, const Sandbox& sandbox,
                           std::string* why = nullptr);
    // Whether the trace came to hold the line, waiting as long as the program makes progress.
    bool waitForTrace(const Sandbox& sandbox, const std::string& line, std::string* why = nullptr);
    // Whether the check came true, waiting as long as the program makes progress: a program at a low
    // priority on a loaded machine takes long, but not without progress.
    bool waitUntil(const Sandbox& sandbox, const std::function<bool()>& check, std::string* why = nullptr);

    static std::string path();
    static std::filesystem::path dataFolder();

private:
    template <class Poll>
    auto waitWhileStarting(const Sandbox& sandbox, std::string* why, Poll poll) -> decltype(poll());

    std::unique_ptr<ChildProcess> child_;
};

// A process as /proc shows it: "pid (command)", its state letter and its parent.
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    std::string name;
    std::string state;
};
std::vector<ProcessEntry> processes();

// Stops a process as SIGSTOP does, and lets it go on when asked or at the latest when it goes out of scope,
// however the test ends.
class ProcessStop {
public:
    explicit ProcessStop(pid_t pid); // raises HarnessError when the process cannot be stopped
    ~ProcessStop() { goOn(); }
    ProcessStop(const ProcessStop&) = delete;
    ProcessStop& operator=(const ProcessStop&) = delete;
    void goOn();

private:
    pid_t pid_;
    bool stopped_ = true;
};

// Other work on the machine while it lives: processes that spin at the niceness given, as compiles beside
// the program take every core they are left. Each is ended by its pid when the object goes, and dies with
// the test.
class BusyLoad {
public:
    BusyLoad(int processes, int niceness);
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::vector<std::unique_ptr<ChildProcess>> spinners_;
};

// How long a process's main thread, which runs its window, keeps a user waiting for reasons of its own
// from construction on: the time it ran or was blocked (on a lock, a pipe, a server that does not answer),
// leaving out the time it waited for a core. On a loaded machine the wall clock's wait holds that too, and
// a thread at a low priority (the program's while Off) waits for a core for seconds; what is left is the
// program's. Its state is sampled from /proc every few milliseconds on a thread of the harness's until the
// object goes.
class HeldTime {
public:
    using Clock = std::chrono::steady_clock;

    explicit HeldTime(pid_t pid);
    ~HeldTime();
    HeldTime(const HeldTime&) = delete;
    HeldTime& operator=(const HeldTime&) = delete;

    struct Times {
        std::chrono::milliseconds wall{0}, held{0};
    };
    // From construction to the moment given, at the latest now: the wall clock's time, and the part the
    // thread held.
    Times until(Clock::time_point end) const;
    Times untilNow() const { return until(Clock::now()); }

private:
    void sample();

    pid_t pid_;
    Clock::time_point start_;
    long long ranFrom_ = 0;
    struct Sample {
        Clock::time_point at;
        long long heldNs;
    };
    mutable std::mutex mutex_;
    std::vector<Sample> samples_;
    std::atomic<bool> stopping_{false};
    std::thread sampler_;
};

// The CPU time of all the process's threads, in clock ticks; -1 once it is gone.
long long cpuTicks(pid_t pid);
// A thread of a process and its nice, as /proc shows them.
struct ThreadNice {
    pid_t id = 0;
    std::string name;
    int nice = 0;
};
// Every thread of the process; empty once it is gone.
std::vector<ThreadNice> threadNices(pid_t pid);

// While it lives, the calling thread and every thread of the given processes run at a nice, where the system
// allows it (a lowering needs root; refused, it says so on standard output); each goes back to its own after.
// A test that measures through other processes (the pictures an X server gives) arranges their priority so:
// at the suite's nice 19 beside busy work they come too seldom to count by.
class ScopedNice {
public:
    ScopedNice(const std::vector<pid_t>& processes, int nice);
    ~ScopedNice();
    ScopedNice(const ScopedNice&) = delete;
    ScopedNice& operator=(const ScopedNice&) = delete;

private:
    std::vector<ThreadNice> before_;
};
// The context switches of the process's threads so far, each a wake-up or the preemption of one (a thread
// that ended takes its own with it); -1 once it is gone.
long long contextSwitches(pid_t pid);

// A close or a start may take long on a loaded machine, but a program that makes no progress is stuck:
// a wait goes on while the program's CPU time or its trace grows, or it waits for a core or the disk,
// and fails after kStall without any of these or after the ceiling in all. A sanitized program's leak
// check at exit alone took over a minute at a load of 40, and closed after Off, at the idle priority Off
// gives it, 140 to over 180 s beside sixteen busy processes.
inline constexpr std::chrono::milliseconds kStall = 20s;
inline constexpr std::chrono::milliseconds kCloseCeiling = 420s;
inline constexpr std::chrono::milliseconds kStartCeiling = 120s;

class ProgressWatch {
public:
    ProgressWatch(pid_t pid, std::filesystem::path trace, std::chrono::milliseconds stall,
                  std::chrono::milliseconds ceiling);
    // False, with the reason, once the program has stalled or outlived the ceiling.
    bool goingOn(std::string* why);

private:
    using Clock = std::chrono::steady_clock;
    pid_t pid_;
    std::filesystem::path trace_;
    std::chrono::milliseconds stall_, ceiling_;
    Clock::time_point start_, lastProgress_;
    long long ticks_;
    std::uintmax_t traced_;
};

std::optional<int> waitWhileProgressing(ChildProcess& child, const std::filesystem::path& trace,
                                        std::string* why, std::chrono::milliseconds stall = kStall,
                                        std::chrono::milliseconds ceiling = kCloseCeiling);

// Waits within the bound until the file holds the line.
bool waitForLine(const std::filesystem::path& file, const std::string& line, std::chrono::milliseconds bound);

// Where the tests' pictures go: <build>/artefacts/screenshots.
std::filesystem::path screenshotFolder();

} // namespace e2e
