// How long the program takes to end as a user or a session closes it: from the click on "&Close" (the
// power Off), from the window's close box and from SIGTERM (both while receiving) to the end of the
// process, on an X server and a sound server of the bench's own; then the same two while On in a user's
// first and second runs from a fresh home, under a window manager when one is installed.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProgramBenchMain.h"
#include "e2e/harness/Audio.h"
#include "e2e/harness/PowerPicture.h"
#include "e2e/harness/ProgramRun.h"
#include "mainwindow/MainWindowDesign.h"
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace design = mainwindow::design;
using Clock = std::chrono::steady_clock;
using e2e::loadAverage;
using namespace std::chrono_literals;

constexpr double kGoalSeconds = 0.3;
constexpr const char* kProduct = "NerixSDR";
// A close that takes longer than this is stuck, not slow.
constexpr auto kCeiling = 60s;

struct Options {
    int runs = 10;
    double settle = 1.5;
    // A user's close comes as soon as the power shows On: whatever a first start still does then (its FFT
    // plans being measured) is what the user waits for.
    double userSettle = 0;
    bool windowManager = true;
};

using Close = std::function<void(e2e::Program&, const e2e::WindowOnScreen&)>;
// Brings the started program's main window up as the case needs it; the window.
using BringUp = std::function<e2e::WindowOnScreen(e2e::Program&)>;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One close: the program started on the settings its last run saved, brought up, settled, then closed by
// the gesture; the seconds from the gesture to the end of the process.
double timeClose(const e2e::Sandbox& sandbox, const Options& o, const BringUp& bringUp, const Close& close) {
    e2e::Program program(sandbox, {});
    const e2e::WindowOnScreen window = bringUp(program);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
    if (!program.running()) throw e2e::HarnessError("the program ended before its close");
    const auto start = Clock::now();
    close(program, window);
    const auto status = program.waitForEnd(std::chrono::duration_cast<std::chrono::milliseconds>(kCeiling));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!status) throw e2e::HarnessError("the program did not end within 60 s of its close");
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw e2e::HarnessError("the program ended with wait status " + std::to_string(*status) +
                                "; stderr:\n" + e2e::readFile(sandbox.root() / "stderr"));
    return seconds;
}

// The bench's own receiver: its window up under the caption of the saved model.
BringUp savedReceiver(e2e::Servers& servers) {
    return [&servers](e2e::Program&) {
        const auto window = servers.screen().waitFor(e2e::kSoftRockCaption, e2e::kBound);
        if (!window)
            throw e2e::HarnessError("the main window never showed \"" + e2e::kSoftRockCaption + "\"");
        return *window;
    };
}

// A user's run: the boxes of a start answered as they come (the first model's serial port cannot open
// here), then "On" clicked once the main window shows, as it is after a first start (the power Off).
BringUp usersRun(e2e::Servers& servers) {
    return [&servers](e2e::Program& program) {
        e2e::Screen& screen = servers.screen();
        const auto deadline = Clock::now() + e2e::kStartCeiling;
        for (;;) {
            if (Clock::now() > deadline) throw e2e::HarnessError("the main window never showed");
            if (!program.running()) throw e2e::HarnessError("the program ended while starting");
            std::optional<e2e::WindowOnScreen> main;
            bool boxUp = false;
            for (const e2e::WindowOnScreen& w : screen.windows()) {
                if (w.caption == kProduct && w.width < 600) {
                    // The box's default button is its OK.
                    boxUp = true;
                    screen.click(w, w.width / 2, w.height / 2);
                    screen.key(e2e::keysym::kReturn);
                } else if (w.caption.starts_with(std::string(kProduct) + " - ")) {
                    main = w;
                }
            }
            if (main && !boxUp) {
                const ui::PixelRect on = design::powerButton(design::kPowerOn).pixels();
                screen.click(*main, on.centreX(), on.centreY());
                // A click while the start still runs is not taken: it is given again.
                const auto taken = Clock::now() + 3s;
                while (e2e::picturesPowerOff(screen.capture(*main)) && Clock::now() < taken)
                    std::this_thread::sleep_for(20ms);
                if (!e2e::picturesPowerOff(screen.capture(*main))) return *main;
            }
            std::this_thread::sleep_for(50ms);
        }
    };
}

// HOME set to a folder while it lives, for the programs started meanwhile.
class ScopedHome {
public:
    explicit ScopedHome(const fs::path& home) : saved_(std::getenv("HOME") ? std::getenv("HOME") : "") {
        e2e::setEnv("HOME", home.string());
    }
    ~ScopedHome() { e2e::setEnv("HOME", saved_); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::string saved_;
};

// The window manager of a user's runs, when one is installed; the user's windows have one.
class UsersWindowManager {
public:
    explicit UsersWindowManager(bool wanted) {
        if (wanted && process::testing::onPath(e2e::WindowManager::kProgram))
            manager_ = std::make_unique<e2e::WindowManager>();
    }
    std::string name() const { return manager_ ? e2e::WindowManager::kProgram : "none"; }

private:
    std::unique_ptr<e2e::WindowManager> manager_;
};

void report(const char* what, const std::vector<double>& runs, const std::string& loadBefore) {
    const double m = median(runs);
    std::printf("%-34s %6.3f s median of %zu (goal under %.1f s: %s); load %s -> %s\n", what, m, runs.size(),
                kGoalSeconds, m < kGoalSeconds ? "met" : "MISSED", loadBefore.c_str(), loadAverage().c_str());
    std::printf("  runs:");
    for (const double v : runs)
        std::printf(" %.3f", v);
    std::printf("\n");
    std::fflush(stdout);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            o.runs = std::clamp(std::atoi(argv[++i]), 1, 1000);
        } else if (a == "--settle" && i + 1 < argc) {
            o.settle = std::clamp(std::atof(argv[++i]), 0.0, 60.0);
        } else if (a == "--user-settle" && i + 1 < argc) {
            o.userSettle = std::clamp(std::atof(argv[++i]), 0.0, 60.0);
        } else if (a == "--no-window-manager") {
            o.windowManager = false;
        } else {
            std::fprintf(stderr, "usage: bench_close_time [--runs N] [--settle S] [--user-settle S] "
                                 "[--no-window-manager]\n");
            std::exit(2);
        }
    }
    return o;
}

int runBench(const Options& o) {
    std::string why;
    e2e::Servers* servers = e2e::Servers::get(&why);
    if (!servers) throw e2e::HarnessError("no servers: " + why);
    const e2e::Sandbox sandbox;
    std::printf("NerixSDR %s on X display %s; load average %s on %ld cores\n", e2e::Program::path().c_str(),
                servers->x().display().c_str(), loadAverage().c_str(), ::sysconf(_SC_NPROCESSORS_ONLN));

    const std::string off = e2e::softRockSettings(false);
    const std::string receiving = e2e::softRockSettings(true, "[SpectrumAnalyser]\r\nActive=True\r\n");
    const auto clickClose = [&](e2e::Program&, const e2e::WindowOnScreen& w) {
        const ui::PixelRect r = design::powerButton(design::kPowerClose).pixels();
        servers->screen().click(w, r.centreX(), r.centreY());
    };
    const auto closeBox = [&](e2e::Program&, const e2e::WindowOnScreen& w) { servers->screen().closeBox(w); };
    const auto terminate = [](e2e::Program& p, const e2e::WindowOnScreen&) { ::kill(p.pid(), SIGTERM); };
    const BringUp saved = savedReceiver(*servers);

    // The first run's FFT plans are measured while it runs, and it saves every setting; the user's later
    // runs find both saved.
    sandbox.writeSettings(receiving);
    const double first = timeClose(sandbox, o, saved, terminate);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!fs::exists(sandbox.wisdomFile()) && Clock::now() < deadline) {
        Options longer = o;
        longer.settle = 10.0;
        const double again = timeClose(sandbox, longer, saved, terminate);
        std::printf("(warm-up close %.3f s, no FFT plans saved yet)\n", again);
    }
    std::printf("first run's close, FFT plans being measured: %.3f s\n", first);

    for (const auto& [what, settings, close] :
         {std::tuple{"\"&Close\" (Off) to the end", off, std::function(clickClose)},
          std::tuple{"close box (receiving) to the end", receiving, std::function(closeBox)},
          std::tuple{"SIGTERM (receiving) to the end", receiving, std::function(terminate)}}) {
        // Receiving is a station heard: the sound server's null sinks, with nobody playing into one or
        // listening to the other, render up to 2 s ahead, so the program's first blocks would come late
        // and a close wait for them.
        std::unique_ptr<e2e::ToneSource> station;
        std::unique_ptr<e2e::SinkListener> listener;
        if (settings == receiving) {
            station = std::make_unique<e2e::ToneSource>(servers->folder(), 1000);
            listener = std::make_unique<e2e::SinkListener>("out");
        }
        // A run on the settings given, which saves all the others, before the runs that count.
        sandbox.writeSettings(settings);
        timeClose(sandbox, o, saved, close);
        const std::string loadBefore = loadAverage();
        std::vector<double> runs;
        for (int i = 0; i < o.runs; ++i)
            runs.push_back(timeClose(sandbox, o, saved, close));
        report(what, runs, loadBefore);
    }

    // A user's runs: each home fresh, nothing saved and nothing measured, then its second run on what
    // the first saved. The sound server is as it was set up, nobody playing or listening.
    const UsersWindowManager manager(o.windowManager);
    std::printf("a user's runs from a fresh home, window manager: %s\n", manager.name().c_str());
    const BringUp user = usersRun(*servers);
    Options users = o;
    users.settle = o.userSettle;
    for (const auto& [gesture, close] : {std::pair{"close box (On)", std::function(closeBox)},
                                         std::pair{"SIGTERM (On)", std::function(terminate)}}) {
        const std::string loadBefore = loadAverage();
        std::vector<double> firstRuns, secondRuns;
        for (int i = 0; i < o.runs; ++i) {
            e2e::Sandbox home;
            home.dialogsWaitForAPerson = true;
            // Whatever else keeps files in the home (the sound client's cookie, the font cache) starts
            // afresh too.
            const ScopedHome fresh(home.root());
            firstRuns.push_back(timeClose(home, users, user, close));
            secondRuns.push_back(timeClose(home, users, user, close));
        }
        report((std::string("user's first run, ") + gesture + " to the end").c_str(), firstRuns, loadBefore);
        report((std::string("user's second run, ") + gesture + " to the end").c_str(), secondRuns,
               loadBefore);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::programBenchMain("close_time", argc, argv, parse, runBench);
}
