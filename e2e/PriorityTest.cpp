// The process priority a user chooses: with "Realtime" saved, On gives every thread of the program (the
// sound's and the toolkit's beside the window's) the nice the class asks for, and Off the idle class's.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/Gestures.h"
#include "platform/process/ProcessPriority.h"

namespace e2e {
namespace {

namespace design = mainwindow::design;

using Priority = EndToEnd;

// The program's threads at another nice than the one given, each as "name (id) at nice".
std::string threadsNotAt(pid_t pid, int nice) {
    const std::vector<ThreadNice> threads = threadNices(pid);
    if (threads.empty()) return " none, the program has gone";
    std::string found;
    for (const ThreadNice& t : threads)
        if (t.nice != nice)
            found += " " + t.name + " (" + std::to_string(t.id) + ") at " + std::to_string(t.nice) + ";";
    return found;
}

TEST_F(Priority, RealtimeOnAndIdleOffReachEveryThreadOfTheProgram) {
    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged program may lower its nice as \"Realtime\" asks";
    // The program starts at the test's nice, and each class is counted from there.
    const int base = ::getpriority(PRIO_PROCESS, 0);
    const int realtime = std::max(base - 20, -20), idle = std::min(base + 19, 19);
    sandbox_.writeSettings(
        softRockSettings(false, "RunPriority=" + std::to_string(process::kRealtime) + "\r\n"));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));

    std::string off;
    const auto everyThreadAt = [&](int nice) {
        return program->waitUntil(sandbox_, [&] {
            off = threadsNotAt(program->pid(), nice);
            return off.empty();
        });
    };
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOn));
    EXPECT_TRUE(everyThreadAt(realtime)) << "On, threads not at " << realtime << ":" << off;
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOff));
    EXPECT_TRUE(everyThreadAt(idle)) << "Off, threads not at " << idle << ":" << off;
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

} // namespace
} // namespace e2e
