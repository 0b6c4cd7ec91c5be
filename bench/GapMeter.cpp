// The sound's gaps as a listener hears them: a steady station received as a tone, what is played to "out"
// recorded and cut into short windows, and the runs of windows well below the tone's level counted. The
// program and a peer receiver (Quisk, through its own PulseAudio code) take turns on one feed that carries a
// station for each, on the machine as it is or beside compiles the bench starts and stops itself; the feed
// is recorded too, so a gap of its own is told apart from the receiver's.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProgramBenchMain.h"
#include "e2e/harness/Audio.h"
#include "e2e/harness/ProgramRun.h"
#include "e2e/harness/Servers.h"
#include "e2e/harness/SoundGaps.h"
#include "e2e/harness/TestBand.h"
#include "platform/process/ProcessPriority.h"

namespace {

namespace fs = std::filesystem;
using e2e::ChildProcess;
using e2e::HarnessError;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The program's station: the test band's sub-band tunes 7.050 MHz in the upper sideband at start, so a
// station 1037 Hz above it sounds as 1037 Hz.
constexpr int64_t kNerixDialHz = 7'050'000;
constexpr double kNerixToneHz = 1037;
constexpr int64_t kNerixStationHz = e2e::stationHz(kNerixDialHz, e2e::Sideband::Usb, 1037);

// The peer's station: its fixed oscillator where the Soft Rock's is, tuned 10 kHz above it in the upper
// sideband, a station 1 kHz above that. Each station lies far outside the other receiver's passband.
constexpr int64_t kQuiskTuningOffsetHz = 10'000;
constexpr double kQuiskToneHz = 1000;
constexpr int64_t kQuiskStationHz = e2e::kSoftRockLoHz + kQuiskTuningOffsetHz + 1000;
// The peer takes I and Q the common way round, a station above the oscillator at a positive frequency:
// the mirror of the program's (e2e::toneOffsetHz).
constexpr double kQuiskFeedOffsetHz = static_cast<double>(kQuiskStationHz - e2e::kSoftRockLoHz);

// Quisk's start took half a minute at a load of 50; a receiver that takes longer than this is stuck.
constexpr auto kStartCeiling = 240s;
// The first run measures the program's FFT plans in a process of its own, for minutes on a loaded machine.
constexpr auto kPlansCeiling = 600s;
// A stretch of a round's recording the by-ear check hears.
constexpr double kCheckSeconds = 2;

enum class Receiver { Nerix, Quisk };
enum class Load { None, Make8, Nice19x16, Mixed, Desktop };

struct Options {
    int rounds = 3;
    double seconds = 120;
    double settle = 5; // after the tone is first heard: the receivers' AGC settles in about 4 s
    std::string only;  // "nerix", "quisk", or empty for both
    Load load = Load::None;
    bool defaultPriority = false; // the program's own default class ("Realtime") instead of "Normal"
    bool runs(Receiver r) const { return only.empty() || only == (r == Receiver::Nerix ? "nerix" : "quisk"); }
};

const char* nameOf(Receiver r) {
    return r == Receiver::Nerix ? "NerixSDR" : "Quisk";
}

double toneOf(Receiver r) {
    return r == Receiver::Nerix ? kNerixToneHz : kQuiskToneHz;
}

double dbfs(double amplitude) {
    return amplitude > 0 ? 20 * std::log10(amplitude) : -200;
}

// A process's nice value, as ps shows it.
std::string niceOf(pid_t pid) {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid));
    return errno ? std::string("?") : std::to_string(nice);
}

// ---- The load ----

// The source the compiles build: one of the repository's larger, about 20 s of a core at -O2.
constexpr const char* kLoadSource = "recorder/tests/WavFileTest.cpp";

// A number of compiles at one nice (relative to the bench's).
struct Compiles {
    int count;
    int nice;
    const char* like; // what a user runs that loads the machine so, or empty
};

std::vector<Compiles> compilesOf(Load load) {
    const Compiles make8{8, 0, "a user's make -j8"}, nice19x16{16, 19, ""},
        nice19x24{24, 19, "a build the user niced"};
    switch (load) {
    case Load::Make8:
        return {make8};
    case Load::Nice19x16:
        return {nice19x16};
    case Load::Mixed:
        return {nice19x16, make8};
    case Load::Desktop:
        return {nice19x24, make8};
    case Load::None:
        break;
    }
    return {};
}

// Compiles kept going until the load is destroyed, as a user's build runs them: each the compiler proper on
// a preprocessed copy of the source, one process whose pid alone ends it, at its group's nice, started
// again as it ends.
class CompileLoad {
public:
    CompileLoad(const fs::path& folder, const std::vector<Compiles>& groups) : source_(folder / "load.ii") {
        for (const Compiles& g : groups)
            nices_.insert(nices_.end(), static_cast<size_t>(g.count), g.nice);
        std::string compiler;
        if (e2e::runHelper({"g++", "-print-prog-name=cc1plus"}, &compiler) != 0 || compiler.empty())
            throw HarnessError("g++ does not name its compiler proper");
        compiler_ = compiler.substr(0, compiler.find('\n'));
        const std::string root = NERIX_SOURCE_DIR;
        if (e2e::runHelper({"g++", "-std=c++20", "-I" + root, "-E", root + "/" + kLoadSource, "-o",
                            source_.string()}) != 0)
            throw HarnessError(std::string("cannot preprocess ") + kLoadSource);
        compiles_.resize(nices_.size());
        keeper_ = std::thread([this] { keep(); });
    }
    ~CompileLoad() {
        stop_ = true;
        keeper_.join();
        for (auto& compile : compiles_)
            if (compile) e2e::stop(*compile);
        std::error_code ignored;
        fs::remove(source_, ignored);
    }
    CompileLoad(const CompileLoad&) = delete;
    CompileLoad& operator=(const CompileLoad&) = delete;

    int finished() const { return finished_; }

private:
    void keep() {
        while (!stop_) {
            for (size_t i = 0; i < compiles_.size(); ++i) {
                auto& compile = compiles_[i];
                if (compile && !compile->waitFor(0ms)) continue;
                if (compile) ++finished_;
                compile = std::make_unique<ChildProcess>(
                    "nice",
                    std::vector<std::string>{"nice", "-n", std::to_string(nices_[i]), compiler_, "-quiet",
                                             "-O2", "-std=c++20", "-fpreprocessed", source_.string(), "-o",
                                             "/dev/null"},
                    process::testing::Redirects{.output = "/dev/null", .error = "/dev/null"});
            }
            std::this_thread::sleep_for(100ms);
        }
    }

    fs::path source_;
    std::string compiler_;
    std::vector<int> nices_; // one a compile
    std::vector<std::unique_ptr<ChildProcess>> compiles_;
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_{0};
    std::thread keeper_;
};

std::string describe(Load load) {
    const std::vector<Compiles> groups = compilesOf(load);
    if (groups.empty()) return "none of the bench's own";
    std::string text;
    for (const Compiles& g : groups) {
        if (!text.empty()) text += " and ";
        text += std::to_string(g.count) + " compiles at nice " + std::to_string(g.nice);
        if (*g.like) text += std::string(" (") + g.like + ")";
    }
    return text + " of " + kLoadSource + " at -O2";
}

std::unique_ptr<CompileLoad> startLoad(Load load, const fs::path& folder) {
    const std::vector<Compiles> groups = compilesOf(load);
    return groups.empty() ? nullptr : std::make_unique<CompileLoad>(folder, groups);
}

// ---- The receivers ----

// A receiver started for a round, ended when it goes.
class ReceiverRun {
public:
    virtual ~ReceiverRun() = default;
    virtual pid_t pid() const = 0;
    virtual bool running() = 0;
};

// The program with model 13 saved, started on the test band, a user's later run: its home, settings and
// FFT plans kept from run to run.
class NerixRun : public ReceiverRun {
public:
    NerixRun(e2e::Servers& servers, const e2e::Sandbox& sandbox, bool defaultPriority) {
        sandbox.addBandPlan(e2e::kTestBandFile, e2e::testBandPlan(kNerixDialHz, e2e::Sideband::Usb,
                                                                  kNerixDialHz, e2e::Sideband::Usb));
        // The "Normal" process priority keeps the program at the bench's nice, as it stays for a user
        // without the privilege its default ("Realtime", nice -20) asks for; without the key it takes
        // that default, as a user's first run does.
        sandbox.writeSettings(e2e::testBandSettings(
            true, defaultPriority ? "" : "RunPriority=" + std::to_string(process::kNormal) + "\r\n"));
        program_ = std::make_unique<e2e::Program>(sandbox, std::vector<std::string>{});
        std::string why;
        if (!program_->waitForWindow(servers.screen(), e2e::kSoftRockCaption, sandbox, &why))
            throw HarnessError("the main window never showed \"" + e2e::kSoftRockCaption + "\": " + why);
    }
    pid_t pid() const override { return program_->pid(); }
    bool running() override { return program_->running(); }

private:
    std::unique_ptr<e2e::Program> program_;
};

// Quisk's configuration: the Soft Rock's fixed oscillator, the run's sound server's devices through its own
// PulseAudio code, and its first band tuned to the peer's station in the upper sideband.
std::string quiskConfig() {
    const std::string lo = std::to_string(e2e::kSoftRockLoHz);
    return "import quisk_hardware_fixed as quisk_hardware\n"
           "fixed_vfo_freq = " +
           lo +
           "\n"
           "sample_rate = 48000\n"
           "name_of_sound_capt = \"pulse:rx.monitor\"\n"
           "name_of_sound_play = \"pulse:out\"\n"
           "default_mode = 'USB'\n"
           "persistent_state = False\n"
           "bandState['40'] = (" +
           lo + ", " + std::to_string(kQuiskTuningOffsetHz) + ", 'USB')\n";
}

// Quisk in a home of the bench's own holding the configuration: each start from the configuration alone (what
// an earlier run saved is removed), its FFT plans kept from run to run as a user's later runs keep them.
class QuiskRun : public ReceiverRun {
public:
    explicit QuiskRun(const fs::path& home) {
        for (const auto& e : fs::directory_iterator(home))
            if (e.path().filename() != ".quisk_conf.py" && e.path().filename() != "quisk_wisdom.cache")
                fs::remove_all(e.path());
        quisk_ = std::make_unique<ChildProcess>(
            "env",
            std::vector<std::string>{"env", "HOME=" + home.string(),
                                     "XDG_CONFIG_HOME=" + (home / ".config").string(), "quisk"},
            process::testing::Redirects{.output = (home / "output").string(),
                                        .error = (home / "errors").string()});
    }
    ~QuiskRun() override { e2e::stop(*quisk_); }
    pid_t pid() const override { return quisk_->pid(); }
    bool running() override { return !quisk_->waitFor(0ms); }

private:
    std::unique_ptr<ChildProcess> quisk_;
};

// Listens to "out" in short pieces until the receiver plays its station as the tone.
void waitForTone(const fs::path& folder, ReceiverRun& run, Receiver who) {
    const auto deadline = Clock::now() + kStartCeiling;
    while (!e2e::isTone(e2e::measureTone(e2e::recordSink(folder, "out", e2e::kPiece).left), toneOf(who))) {
        if (!run.running())
            throw HarnessError(std::string(nameOf(who)) + " ended before it played its station");
        if (Clock::now() > deadline)
            throw HarnessError(std::string(nameOf(who)) + " did not play its station as " +
                               std::to_string(static_cast<int>(toneOf(who))) + " Hz within " +
                               std::to_string(kStartCeiling.count()) + " s");
    }
}

// ---- A round ----

// The by-ear check: the strongest tone in stretches of the recording that hold no gap, and the most it
// stands over all the rest of the sound in any of the first few. Another station heard would show in every
// stretch; a skip in the stream, which spoils a stretch as much, in one.
struct Heard {
    double hz = 0, overRestDb = -200;
};

Heard listen(const e2e::Sound& out, const e2e::GapFigures& f) {
    constexpr int kStretches = 10;
    Heard best;
    int heard = 0;
    for (double from = 0; from + kCheckSeconds <= f.seconds && heard < kStretches; from += kCheckSeconds) {
        const auto inGap = [&](const e2e::Gap& g) {
            return g.startSeconds < from + kCheckSeconds && g.startSeconds + g.seconds > from;
        };
        if (std::any_of(f.gaps.begin(), f.gaps.end(), inGap)) continue;
        ++heard;
        const e2e::Sound stretch = out.slice(from, from + kCheckSeconds);
        const double hz = e2e::measureTone(stretch.left).hz;
        const double overRest = e2e::toneOverRestDb(stretch.left, hz);
        if (overRest > best.overRestDb) best = {hz, overRest};
    }
    return best;
}

struct Round {
    Receiver who = Receiver::Nerix;
    int number = 0;
    std::string nice;
    Heard heard;
    e2e::GapFigures out, feed;
    std::string loadBefore, loadAfter;
};

class Rig {
public:
    Rig(e2e::Servers& servers, const Options& o) : servers_(servers), o_(o) {
        char pattern[] = "/tmp/nerix-gaps-quisk-XXXXXX";
        if (!::mkdtemp(pattern)) throw HarnessError("mkdtemp");
        quiskHome_ = pattern;
        e2e::writeFile(quiskHome_ / ".quisk_conf.py", quiskConfig());
    }
    ~Rig() {
        std::error_code ignored;
        fs::remove_all(quiskHome_, ignored);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    std::unique_ptr<ReceiverRun> start(Receiver who) {
        if (who == Receiver::Nerix) return std::make_unique<NerixRun>(servers_, sandbox_, o_.defaultPriority);
        return std::make_unique<QuiskRun>(quiskHome_);
    }

    // A first run of each, which measures its FFT plans, so the rounds are a user's later runs.
    void warmUp(Receiver who) {
        const auto start = Clock::now();
        auto run = this->start(who);
        waitForTone(servers_.folder(), *run, who);
        while (who == Receiver::Nerix && !fs::exists(sandbox_.wisdomFile())) {
            if (Clock::now() - start > kPlansCeiling)
                throw HarnessError("the program never saved its FFT plans");
            std::this_thread::sleep_for(1s);
        }
        std::printf("warm-up run of %s: its station heard%s after %.0f s (load %s)\n", nameOf(who),
                    who == Receiver::Nerix ? " and its FFT plans saved" : "",
                    std::chrono::duration<double>(Clock::now() - start).count(), e2e::loadAverage().c_str());
        std::fflush(stdout);
    }

    Round measure(Receiver who, int number) {
        const fs::path& folder = servers_.folder();
        auto run = start(who);
        waitForTone(folder, *run, who);
        std::this_thread::sleep_for(std::chrono::duration<double>(o_.settle));
        Round r;
        r.who = who;
        r.number = number;
        r.nice = niceOf(run->pid());
        const auto length = std::chrono::milliseconds(std::lround(o_.seconds * 1000));
        r.loadBefore = e2e::loadOneMinute();
        auto feed = std::async(std::launch::async, [&] { return e2e::recordSink(folder, "rx", length); });
        const e2e::Sound out = e2e::recordSink(folder, "out", length);
        const e2e::Sound rx = feed.get();
        r.loadAfter = e2e::loadOneMinute();
        if (!run->running()) throw HarnessError(std::string(nameOf(who)) + " ended during its round");
        run.reset();
        r.out = e2e::findGaps(out.left, e2e::kSampleRate);
        r.feed = e2e::findGaps(rx.left, e2e::kSampleRate);
        r.heard = listen(out, r.out);
        return r;
    }

private:
    e2e::Servers& servers_;
    const Options& o_;
    e2e::Sandbox sandbox_;
    fs::path quiskHome_;
};

// ---- The report ----

bool feedWhole(const Round& r, const Options& o) {
    return r.feed.gaps.empty() && r.feed.seconds >= o.seconds - 0.01;
}

void printHeading() {
    std::printf("%-9s %5s %4s %9s %6s %9s %9s %10s %11s %-7s %s\n", "receiver", "round", "nice", "heard Hz",
                "gaps", "silent s", "longest s", "level dBFS", "over rest", "feed", "load before -> after");
}

void printRow(const Round& r, const Options& o) {
    std::printf("%-9s %5d %4s %9.0f %6zu %9.3f %9.3f %10.1f %8.1f dB %-7s %s -> %s\n", nameOf(r.who),
                r.number, r.nice.c_str(), r.heard.hz, r.out.gaps.size(), r.out.silentSeconds(),
                r.out.longestSeconds(), dbfs(r.out.medianAmplitude), r.heard.overRestDb,
                feedWhole(r, o) ? "whole" : "BROKEN", r.loadBefore.c_str(), r.loadAfter.c_str());
}

// Each gap's start and length, those that are not digital silence marked.
void printGaps(const char* what, const e2e::GapFigures& f) {
    std::printf("  %s (start s/length ms%s):", what,
                f.allDigitalSilence() ? ", all digital silence" : ", * not digital silence");
    for (const e2e::Gap& g : f.gaps)
        std::printf(" %.3f/%.0f%s", g.startSeconds, 1000 * g.seconds, g.digitalSilence ? "" : "*");
    std::printf("\n");
}

void printRound(const Round& r, const Options& o) {
    printRow(r, o);
    if (r.out.seconds < o.seconds - 0.01)
        std::printf("  only %.2f s of \"out\" recorded of %.0f\n", r.out.seconds, o.seconds);
    if (!r.out.gaps.empty()) printGaps("gaps", r.out);
    // A gap of the feed's reaches the receiver's sound too, after the receiver's delay.
    if (!feedWhole(r, o)) {
        std::printf("  the feed: %.2f s recorded\n", r.feed.seconds);
        if (!r.feed.gaps.empty()) printGaps("the feed's gaps", r.feed);
    }
    std::fflush(stdout);
}

void printSummary(const std::vector<Round>& rounds, const Options& o) {
    std::printf("\nall rounds, load beside: %s\n", describe(o.load).c_str());
    printHeading();
    for (const Receiver who : {Receiver::Nerix, Receiver::Quisk}) {
        size_t gaps = 0;
        double silent = 0, longest = 0;
        int count = 0;
        for (const Round& r : rounds)
            if (r.who == who) {
                printRow(r, o);
                gaps += r.out.gaps.size();
                silent += r.out.silentSeconds();
                longest = std::max(longest, r.out.longestSeconds());
                ++count;
            }
        if (count > 0)
            std::printf("%-9s   all %4s %9s %6zu %9.3f %9.3f\n", nameOf(who), "", "", gaps, silent, longest);
    }
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: bench_sound_gaps [--rounds N] [--seconds S] [--settle S] [--only nerix|quisk] "
                 "[--load none|make8|nice19x16|mixed|desktop] [--priority normal|default]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) usage();
        const std::string v = argv[++i];
        if (a == "--rounds")
            o.rounds = std::clamp(std::atoi(v.c_str()), 1, 100);
        else if (a == "--seconds")
            o.seconds = std::clamp(std::atof(v.c_str()), 1.0, 3600.0);
        else if (a == "--settle")
            o.settle = std::clamp(std::atof(v.c_str()), 0.0, 600.0);
        else if (a == "--only" && (v == "nerix" || v == "quisk"))
            o.only = v;
        else if (a == "--load" && v == "none")
            o.load = Load::None;
        else if (a == "--load" && v == "make8")
            o.load = Load::Make8;
        else if (a == "--load" && v == "nice19x16")
            o.load = Load::Nice19x16;
        else if (a == "--load" && v == "mixed")
            o.load = Load::Mixed;
        else if (a == "--load" && v == "desktop")
            o.load = Load::Desktop;
        else if (a == "--priority" && (v == "normal" || v == "default"))
            o.defaultPriority = v == "default";
        else
            usage();
    }
    return o;
}

int runBench(const Options& o) {
    if (o.runs(Receiver::Quisk) && !e2e::onPath("quisk"))
        throw HarnessError("quisk is not installed (the Debian package quisk)");
    std::string why;
    e2e::Servers* servers = e2e::Servers::get(&why);
    if (!servers) throw HarnessError("no servers: " + why);
    std::printf("NerixSDR %s on X display %s; the bench at nice %s; load average %s on %ld cores\n",
                e2e::Program::path().c_str(), servers->x().display().c_str(), niceOf(::getpid()).c_str(),
                e2e::loadAverage().c_str(), ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("NerixSDR at %s\n", o.defaultPriority ? "its default process priority (\"Realtime\")"
                                                      : "the \"Normal\" process priority");
    std::printf("feed into \"rx\": NerixSDR's station at %.6f MHz (its dial %.3f MHz USB, heard as %.0f Hz), "
                "Quisk's at %.6f MHz (tuned %.3f MHz USB, heard as %.0f Hz)\n",
                static_cast<double>(kNerixStationHz) / 1e6, static_cast<double>(kNerixDialHz) / 1e6,
                kNerixToneHz, static_cast<double>(kQuiskStationHz) / 1e6,
                static_cast<double>(e2e::kSoftRockLoHz + kQuiskTuningOffsetHz) / 1e6, kQuiskToneHz);
    // One phase-continuous feed for the whole run, the player given a long latency so that it stays whole
    // beside the load; "out" listened to throughout, as a sound card plays it.
    const std::vector<double> stations{e2e::toneOffsetHz(kNerixStationHz), kQuiskFeedOffsetHz};
    const e2e::ToneSource feed(servers->folder(), stations, 0.25, 60s, 1000ms);
    const e2e::SinkListener speaker("out");
    Rig rig(*servers, o);
    std::vector<Receiver> turns;
    for (const Receiver who : {Receiver::Nerix, Receiver::Quisk})
        if (o.runs(who)) turns.push_back(who);
    for (const Receiver who : turns)
        rig.warmUp(who);

    const std::string loadBefore = e2e::loadAverage();
    const auto load = startLoad(o.load, servers->folder());
    std::printf("\nload beside: %s; load average %s\n", describe(o.load).c_str(), loadBefore.c_str());
    std::printf(
        "%.0f s of \"out\" a round, cut into %.0f ms windows; a gap is a run of windows below half the "
        "tone's median level\n",
        o.seconds, 1000 * e2e::kGapWindowSeconds);
    printHeading();
    std::vector<Round> rounds;
    for (int n = 1; n <= o.rounds; ++n)
        for (const Receiver who : turns) {
            rounds.push_back(rig.measure(who, n));
            printRound(rounds.back(), o);
        }
    if (load) std::printf("(%d compiles of the load finished meanwhile)\n", load->finished());
    printSummary(rounds, o);
    std::printf("load average at the end %s\n", e2e::loadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::programBenchMain("sound_gaps", argc, argv, parse, runBench);
}
