// The whole program's cost as a user runs it: start-up time and CPU to the final caption, the CPU shares
// of the program, the X server and the sound server while receiving (in the "Ext" layout, and in the
// "Full" layout with the spectrum on screen and an I/Q signal in) and while Off (never switched on, and
// switched Off after receiving), with the program's wake-ups while Off, and the capture-to-speaker
// latency, and how many frames a second the spectrum's trace area shows, on an X server and a sound server
// of the bench's own. Every figure carries the machine's load
// beside it, since other work on the cores inflates them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProgramBenchMain.h"
#include "dsp/BlockLength.h"
#include "e2e/WindowReading.h"
#include "e2e/harness/Audio.h"
#include "e2e/harness/BurstDelay.h"
#include "e2e/harness/Screen.h"
#include "e2e/harness/Servers.h"
#include "e2e/harness/TestBand.h"
#include "mainwindow/MainWindowDesign.h"
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using e2e::ChildProcess;
using e2e::kBound;
using e2e::loadAverage;
using e2e::loadOneMinute;
using e2e::setEnv;
using e2e::stop;
using e2e::writeFile;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

const std::string kCaption = "NerixSDR - Soft Rock 40-7.055MHz";
// Model 13 drives no hardware line; the receiving run powers on by itself with the spectrum active.
const std::string kReceiving = "[frmMain]\r\nSDRModelNo=13\r\nAutoStartSDR=True\r\n"
                               "[SpectrumAnalyser]\r\nActive=True\r\n";
// The same in the "Full" layout (DisplayMode 3), where the spectrum is on screen.
const std::string kReceivingFull = "[frmMain]\r\nSDRModelNo=13\r\nAutoStartSDR=True\r\nDisplayMode=3\r\n"
                                   "[SpectrumAnalyser]\r\nActive=True\r\n";
const std::string kOff = "[frmMain]\r\nSDRModelNo=13\r\nAutoStartSDR=False\r\n";
// The I/Q signal of the "Full" run: a tone 5 kHz off the centre, so the trace changes every frame.
constexpr double kToneOffsetHz = 5000;

struct Options {
    std::string program;
    std::string dataDir;
    int startRuns = 10;
    int cpuRuns = 3;
    double settle = 5;
    double window = 30;
    std::string shot; // a PNG of the "Full" run's window, when asked for
    int bursts = 8;
    std::string only; // one of "start", "ext", "full", "off", "latency", "frames"; empty runs them all
    bool runs(const char* part) const { return only.empty() || only == part; }
};

[[noreturn]] void fail(const std::string& why) {
    throw e2e::HarnessError(why);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// utime + stime of the process since it started, ended threads included, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) fail("no /proc stat for pid " + std::to_string(pid));
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
    // utime and stime are fields 14 and 15; the state (field 3) is the first after the name.
    if (f.size() < 13) fail("short /proc stat for pid " + std::to_string(pid));
    const double ticks = std::stod(f[11]) + std::stod(f[12]);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A figure of each of the process's threads, by thread id.
enum class ThreadFigure {
    Cpu,     // seconds on a CPU, to the nanosecond (the process's utime and stime count whole ticks)
    Switches // context switches: each is a wake-up, or a preemption of one
};
std::map<std::string, double> perThread(pid_t pid, ThreadFigure figure) {
    std::map<std::string, double> figures;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        double value = 0;
        if (figure == ThreadFigure::Cpu) {
            std::ifstream in(task.path() / "schedstat");
            double ns = 0;
            if (!(in >> ns)) continue; // the thread ended while the directory was read
            value = ns / 1e9;
        } else {
            std::ifstream in(task.path() / "status");
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    value += std::stod(line.substr(line.find(':') + 1));
        }
        figures[task.path().filename().string()] = value;
    }
    if (figures.empty()) fail("no threads under /proc for pid " + std::to_string(pid));
    return figures;
}

// The growth between two readings: that of the threads that lived through both, and all of that of
// those started meanwhile (a thread that ended meanwhile takes its own with it).
double growthBetween(const std::map<std::string, double>& before,
                     const std::map<std::string, double>& after) {
    double total = 0;
    for (const auto& [tid, value] : after) {
        const auto it = before.find(tid);
        total += it == before.end() ? value : value - it->second;
    }
    return total;
}

// A folder of the bench's own with an X server and a sound server that only the program uses.
class Bench {
public:
    explicit Bench(const Options& o) : o_(o) {
        char pattern[] = "/tmp/nerix-cost-XXXXXX";
        if (!::mkdtemp(pattern)) fail("mkdtemp");
        root_ = pattern;
        for (const char* d : {"home", "config/NerixSDR"})
            fs::create_directories(root_ / d);
        size_t plans = 0;
        for (const auto& e : fs::directory_iterator(o.dataDir))
            if (e.path().extension() == ".bpl" || e.path().extension() == ".BPL") {
                fs::copy_file(e.path(), root_ / "home" / e.path().filename());
                ++plans;
            }
        if (plans == 0) fail("no band plans in " + o.dataDir);
        x_ = std::make_unique<e2e::XServer>();
        pulse_ = std::make_unique<e2e::SoundServer>(root_);
        setEnv("NERIXSDR_HOME", (root_ / "home").string());
        setEnv("XDG_CONFIG_HOME", (root_ / "config").string());
        setEnv("XDG_CACHE_HOME", (root_ / "cache").string()); // the program's measured FFT plans
        setEnv("NERIXSDR_DIALOG_RECORD", (root_ / "dialogs").string());
        setEnv("NERIX_COM1", (root_ / "no-serial-port").string());
    }
    ~Bench() {
        pulse_.reset();
        x_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    pid_t xPid() const { return x_->pid(); }
    const fs::path& root() const { return root_; }
    pid_t pulsePid() const { return pulse_->pid(); }
    const std::string& display() const { return x_->display(); }

    // Starts the program with the settings and waits for its final caption; the wall time to it, and
    // the program's CPU time by then when asked for. A traced program writes its trace log, which a
    // gesture is seen to have been handled by.
    std::unique_ptr<ChildProcess> startProgram(const std::string& settings, double* seconds,
                                               double* cpu = nullptr, bool traced = false) {
        writeFile(root_ / "config/NerixSDR/NerixSDR.ini", settings);
        e2e::Screen screen(x_->display());
        const auto start = Clock::now();
        std::vector<std::string> argv{o_.program};
        if (traced) argv.push_back("trace");
        auto program = std::make_unique<ChildProcess>(o_.program, argv);
        while (!screen.find(kCaption)) {
            if (Clock::now() - start > kBound) fail("the main window never showed \"" + kCaption + "\"");
            if (program->waitFor(0ms)) fail("the program ended during its start-up");
            std::this_thread::sleep_for(1ms);
        }
        *seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (cpu) *cpu = cpuSeconds(program->pid());
        return program;
    }

    // The program's streams on the sound server: capture and playback both present while receiving.
    int streams() {
        int count = 0;
        for (const char* kind : {"sink-inputs", "source-outputs"}) {
            ChildProcess list("pactl", {"pactl", "list", "short", kind});
            while (auto line = list.readLine(kBound))
                if (!line->empty()) ++count;
            list.waitFor(kBound);
        }
        return count;
    }

    // Switches the receiver "Off" as a user does and waits until the power button's handler has ended (its
    // trace line); a click that lands while a handler is busy is refused, so it clicks again, a bounded
    // number of times.
    void switchOff() {
        namespace design = mainwindow::design;
        e2e::Screen screen(x_->display());
        const auto w = screen.find(kCaption);
        if (!w) fail("no main window to switch Off");
        const ui::PixelRect r = design::powerButton(design::kPowerOff).pixels();
        const auto powerClicks = [&] {
            std::ifstream in(root_ / "home" / "NerixSDR.log");
            int count = 0;
            for (std::string line; std::getline(in, line);)
                count += line.find("optPwr_click : End") != std::string::npos;
            return count;
        };
        const int before = powerClicks();
        for (int attempt = 0; attempt < 4; ++attempt) {
            screen.click(*w, r.centreX(), r.centreY());
            for (const auto until = Clock::now() + 2500ms; Clock::now() < until;) {
                if (powerClicks() > before) return;
                std::this_thread::sleep_for(100ms);
            }
        }
        fail("the program never switched Off");
    }

    void capture(const std::string& path) {
        e2e::Screen screen(x_->display());
        const auto w = screen.find(kCaption);
        if (!w || !screen.capture(*w).savePng(path))
            std::fprintf(stderr, "program_cost: no picture at %s\n", path.c_str());
    }

    std::string dialogs() const {
        std::ifstream in(root_ / "dialogs");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    const Options& o_;
    fs::path root_;
    std::unique_ptr<e2e::XServer> x_;
    std::unique_ptr<e2e::SoundServer> pulse_;
};

struct Shares {
    double program, x, pulse;
    double wakeups; // the program's, per second
    std::string load;
};

enum class Signal { None, IQ };
// What the user does once the program has settled, before the window: nothing, or switch it Off (and the
// window starts after a further settle).
enum class Gesture { None, SwitchOff };

// One run: the program settles, then its, Xvfb's and PulseAudio's CPU over the window, in % of one core.
Shares measureShares(Bench& bench, const Options& o, const std::string& settings, bool receiving,
                     Signal signal = Signal::None, const std::string& shot = {},
                     Gesture gesture = Gesture::None) {
    std::unique_ptr<e2e::ToneSource> tone;
    if (signal == Signal::IQ) {
        const auto length = std::chrono::seconds(static_cast<int64_t>(o.settle + o.window) + 30);
        // A long player latency, so the figure for the sound server is mostly the program's streams.
        tone = std::make_unique<e2e::ToneSource>(bench.root(), kToneOffsetHz, 0.25, length, 500ms);
    }
    double ignored = 0;
    auto program = bench.startProgram(settings, &ignored, nullptr, gesture != Gesture::None);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
    if (gesture == Gesture::SwitchOff) {
        bench.switchOff();
        std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
    }
    if (!shot.empty()) bench.capture(shot);
    const int streams = bench.streams();
    // Off, the program keeps no stream on the server.
    if (receiving != (streams >= 2))
        std::fprintf(stderr, "program_cost: warning: %d sound streams open while %s\n", streams,
                     receiving ? "receiving" : "Off");
    const pid_t pids[] = {program->pid(), bench.xPid(), bench.pulsePid()};
    std::map<std::string, double> before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = perThread(pids[i], ThreadFigure::Cpu);
    const auto switchesBefore = perThread(pids[0], ThreadFigure::Switches);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.window));
    std::map<std::string, double> after[3];
    for (int i = 0; i < 3; ++i)
        after[i] = perThread(pids[i], ThreadFigure::Cpu);
    const auto switchesAfter = perThread(pids[0], ThreadFigure::Switches);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string load = loadOneMinute();
    stop(*program);
    const auto share = [&](int i) { return 100.0 * growthBetween(before[i], after[i]) / wall; };
    return {share(0), share(1), share(2), growthBetween(switchesBefore, switchesAfter) / wall, load};
}

// The goals of one state, in % of one core and wake-ups a second; a negative one is not set.
struct Goals {
    double program = -1, x = -1, sound = -1, wakeups = -1;
};

void reportShares(const char* what, const std::vector<Shares>& runs, const Goals& goals) {
    std::vector<double> p, x, pa, w;
    for (const auto& r : runs) {
        p.push_back(r.program);
        x.push_back(r.x);
        pa.push_back(r.pulse);
        w.push_back(r.wakeups);
    }
    const auto goal = [](double value, double goal, const char* unit) {
        if (goal < 0) return std::string();
        char text[64];
        std::snprintf(text, sizeof text, " (goal at most %.2f%s: %s)", goal, unit,
                      value <= goal ? "met" : "MISSED");
        return std::string(text);
    };
    const bool wakeups = goals.wakeups >= 0;
    std::printf("%s:\n", what);
    std::printf("  program      %6.2f %% of one core%s\n", median(p),
                goal(median(p), goals.program, " %").c_str());
    std::printf("  X server     %6.2f %%%s\n", median(x), goal(median(x), goals.x, " %").c_str());
    std::printf("  sound server %6.2f %%%s\n", median(pa), goal(median(pa), goals.sound, " %").c_str());
    if (wakeups)
        std::printf("  program wake-ups %.1f a second%s\n", median(w),
                    goal(median(w), goals.wakeups, "").c_str());
    for (size_t i = 0; i < runs.size(); ++i) {
        const Shares& r = runs[i];
        std::printf("  run %zu: program %.2f %%, X server %.2f %%, sound server %.2f %%", i + 1, r.program,
                    r.x, r.pulse);
        if (wakeups) std::printf(", %.1f wake-ups/s", r.wakeups);
        std::printf(" (load %s)\n", r.load.c_str());
    }
    std::fflush(stdout);
}

// ---- Frames

struct Frames {
    e2e::Screen::ChangeRate rate;
    std::string load;
};

// The "Full" layout with the I/Q tone in: the spectrum's trace area, pictured from the X server as fast as
// it gives pictures, changes once for each frame drawn.
Frames measureFrames(Bench& bench, const Options& o) {
    const auto length = std::chrono::seconds(static_cast<int64_t>(o.settle + o.window) + 30);
    e2e::ToneSource tone(bench.root(), kToneOffsetHz, 0.25, length, 500ms);
    double ignored = 0;
    auto program = bench.startProgram(kReceivingFull, &ignored);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
    e2e::Screen screen(bench.display());
    const auto w = screen.find(kCaption);
    if (!w) fail("no main window to picture");
    const ui::PixelRect r = e2e::spectrumPlace();
    Frames f{screen.changeRate(*w, r.X, r.Y, r.Width, r.Height,
                               std::chrono::milliseconds(static_cast<int64_t>(o.window * 1000))),
             loadOneMinute()};
    stop(*program);
    return f;
}

void reportFrames(const std::vector<Frames>& runs) {
    std::vector<double> rates;
    for (const Frames& f : runs)
        rates.push_back(f.rate.changesPerSecond);
    std::printf("frames, \"Full\" layout, I/Q signal in: %.1f a second, median of %zu\n", median(rates),
                runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        std::printf("  run %zu: %.1f frames a second, from %.0f pictures a second (load %s)\n", i + 1,
                    runs[i].rate.changesPerSecond, runs[i].rate.picturesPerSecond, runs[i].load.c_str());
    std::fflush(stdout);
}

// ---- Capture to speaker ----

// The latency run's receiver: the test band's sub-band tunes 7.050 MHz in the upper sideband at start, so
// a station 1 kHz above it sounds as 1 kHz.
constexpr int64_t kLatencyDialHz = 7'050'000;
constexpr int64_t kLatencyStationHz = e2e::stationHz(kLatencyDialHz, e2e::Sideband::Usb, 1000);

// The goal is the delay the receiver is built with; a lower one would call the design a fault. The engine
// plays a block Inp2OutpBufferRatio * NoBlocksInBuffer - 1 blocks after it came (both 2, as the start-up sets
// them in mainwindow/ReceiverStartUp.cpp), a cushion against a late UI thread.
constexpr int kEngineDelayBlocks = 2 * 2 - 1;
constexpr double kEngineDelayMs = kEngineDelayBlocks * 1000.0 * Nerix::kBlockPoints / e2e::kSampleRate;
// The sound server's share on top (its capture fragment, the latencies of the sinks and monitors the bursts
// pass): 363 ms measured in all, less the engine's 128.
constexpr double kSoundServerShareMs = 235;
constexpr double kLatencyGoalMs = kEngineDelayMs + kSoundServerShareMs;

struct Latency {
    std::vector<double> seconds; // one per burst heard
    int missed = 0;
    std::string load;
};

// Tone bursts at the station's offset played into "rx"; each burst's onset on "rx" and on "out".
Latency measureLatency(Bench& bench, const Options& o) {
    e2e::writeFile(bench.root() / "home" / e2e::kTestBandFile,
                   e2e::testBandPlan(kLatencyDialHz, e2e::Sideband::Usb, kLatencyDialHz, e2e::Sideband::Usb));
    e2e::BurstDelay bursts(e2e::toneOffsetHz(kLatencyStationHz));
    double ignored = 0;
    auto program = bench.startProgram(e2e::testBandSettings(), &ignored);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
    Latency result;
    for (int b = 0; b < o.bursts; ++b) {
        if (const auto delay = bursts.next())
            result.seconds.push_back(*delay);
        else
            ++result.missed;
    }
    result.load = loadOneMinute();
    stop(*program);
    return result;
}

void reportLatency(const Latency& l) {
    std::printf("capture to speaker, tone bursts into \"rx\" heard on \"out\" (load %s):\n", l.load.c_str());
    if (l.seconds.empty()) {
        std::printf("  no burst was heard (%d missed)\n", l.missed);
        return;
    }
    const double ms = 1000 * median(l.seconds);
    std::printf(
        "  latency %.0f ms, median of %zu bursts (goal at most %.0f ms, the design's: the engine's %d "
        "blocks, %.0f ms, and the sound server's %.0f ms: %s)",
        ms, l.seconds.size(), kLatencyGoalMs, kEngineDelayBlocks, kEngineDelayMs, kSoundServerShareMs,
        ms <= kLatencyGoalMs ? "met" : "MISSED");
    if (l.missed > 0) std::printf(", %d not heard", l.missed);
    std::printf("\n  bursts:");
    for (const double s : l.seconds)
        std::printf(" %.0f", 1000 * s);
    std::printf(" ms\n");
    std::fflush(stdout);
}

Options parse(int argc, char** argv) {
    Options o;
    const fs::path self = fs::canonical("/proc/self/exe").parent_path();
    o.program = (self / "NerixSDR").string();
    o.dataDir = self.string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--program")
            o.program = value();
        else if (a == "--data")
            o.dataDir = value();
        else if (a == "--start-runs")
            o.startRuns = std::max(1, std::atoi(value().c_str()));
        else if (a == "--cpu-runs")
            o.cpuRuns = std::max(1, std::atoi(value().c_str()));
        else if (a == "--settle")
            o.settle = std::max(0.0, std::atof(value().c_str()));
        else if (a == "--seconds")
            o.window = std::max(1.0, std::atof(value().c_str()));
        else if (a == "--shot")
            o.shot = value();
        else if (a == "--only")
            o.only = value();
        else if (a == "--bursts")
            o.bursts = std::max(1, std::atoi(value().c_str()));
        else {
            std::fprintf(stderr, "usage: bench_program_cost [--program PATH] [--data DIR] [--start-runs N] "
                                 "[--cpu-runs N] [--settle S] [--seconds S] [--shot PNG] "
                                 "[--bursts N] [--only start|ext|full|off|latency|frames]\n");
            std::exit(2);
        }
    }
    return o;
}

} // namespace

int runBench(const Options& o) {
    Bench bench(o);
    std::printf("NerixSDR %s on X display %s, PulseAudio pid %d; load average %s on %ld cores\n",
                o.program.c_str(), bench.display().c_str(), bench.pulsePid(), loadAverage().c_str(),
                ::sysconf(_SC_NPROCESSORS_ONLN));

    if (o.runs("start")) {
        std::vector<double> starts, cpus;
        std::vector<std::string> loads;
        for (int i = 0; i < o.startRuns; ++i) {
            double seconds = 0, cpu = 0;
            auto program = bench.startProgram(kReceiving, &seconds, &cpu);
            starts.push_back(seconds);
            cpus.push_back(cpu);
            loads.push_back(loadOneMinute());
            stop(*program);
        }
        const double start = median(starts), cpu = median(cpus);
        std::printf("start-up to \"%s\", median of %d (load %s):\n", kCaption.c_str(), o.startRuns,
                    loadAverage().c_str());
        std::printf("  wall %.3f s (goal at most 0.15 s: %s), CPU %.3f s (goal at most 0.25 s: %s)\n", start,
                    start <= 0.15 ? "met" : "MISSED", cpu, cpu <= 0.25 ? "met" : "MISSED");
        for (size_t i = 0; i < starts.size(); ++i)
            std::printf("  run %zu: wall %.3f s, CPU %.3f s (load %s)\n", i + 1, starts[i], cpus[i],
                        loads[i].c_str());
        std::fflush(stdout);
    }

    std::vector<Shares> receiving, full, off, offAfter;
    if (o.runs("ext")) {
        for (int i = 0; i < o.cpuRuns; ++i)
            receiving.push_back(measureShares(bench, o, kReceiving, true));
        reportShares("receiving, \"Ext\" layout", receiving, {.program = 1.0, .sound = 1.5});
    }
    if (o.runs("full")) {
        for (int i = 0; i < o.cpuRuns; ++i)
            full.push_back(
                measureShares(bench, o, kReceivingFull, true, Signal::IQ, i == 0 ? o.shot : std::string()));
        reportShares("receiving, \"Full\" layout, spectrum on screen, I/Q signal in", full,
                     {.program = 2.0, .sound = 1.5});
    }
    if (o.runs("off")) {
        // I/Q keeps arriving at the capture source while Off, as from a receiver's sound card: the sound
        // server's share is then what the program's streams cost it, beside what the feed alone costs.
        for (int i = 0; i < o.cpuRuns; ++i)
            off.push_back(measureShares(bench, o, kOff, false, Signal::IQ));
        reportShares("Off, never switched On, I/Q signal in", off, {.program = 0.15, .x = 0.0, .wakeups = 5});
        // Switched Off after receiving in the "Full" layout, the frozen spectrum on screen.
        for (int i = 0; i < o.cpuRuns; ++i)
            offAfter.push_back(
                measureShares(bench, o, kReceivingFull, false, Signal::IQ, {}, Gesture::SwitchOff));
        const auto soundServer = [](const std::vector<Shares>& runs) {
            std::vector<double> v;
            for (const Shares& r : runs)
                v.push_back(r.pulse);
            return median(v);
        };
        reportShares("Off after receiving, \"Full\" layout, I/Q signal in", offAfter,
                     {.program = 0.15, .x = 0.0, .sound = soundServer(off) + 0.05, .wakeups = 5});
    }

    if (o.runs("latency")) reportLatency(measureLatency(bench, o));

    if (o.runs("frames")) {
        std::vector<Frames> frames;
        for (int i = 0; i < o.cpuRuns; ++i)
            frames.push_back(measureFrames(bench, o));
        reportFrames(frames);
    }

    std::printf("load average at the end %s\n", loadAverage().c_str());
    if (const std::string d = bench.dialogs(); !d.empty()) std::printf("messages shown:\n%s", d.c_str());
    return 0;
}

int main(int argc, char** argv) {
    return bench::programBenchMain("program_cost", argc, argv, parse, runBench);
}
