// The program's sandbox and process, watched from outside through its files and /proc.
#include "e2e/harness/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {

namespace {

fs::path makeTemporary(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw HarnessError("mkdtemp");
    return pattern;
}

std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// What /proc shows of a process's progress: its state letter and its threads' CPU time in clock ticks.
// A file of /proc, empty once its process has gone: reading one that goes meanwhile fails.
std::string readProc(const fs::path& file) {
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

struct Progress {
    char state = '?';
    long long ticks = -1;
};

Progress ownProgress(pid_t pid) {
    const std::string stat = readProc("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 > stat.size()) return {};
    std::istringstream fields(stat.substr(close + 2));
    Progress p;
    std::string skip;
    long long user = 0, system = 0;
    fields >> p.state;
    // utime and stime are the 12th and 13th fields after the state.
    for (int i = 0; i < 10; ++i)
        fields >> skip;
    fields >> user >> system;
    if (fields) p.ticks = user + system;
    return p;
}

// A process and the processes it started: at a sanitized program's exit the leak check stops the
// program's threads and does its work in a tracer process of its own.
Progress progressOf(pid_t pid) {
    Progress p = ownProgress(pid);
    for (const ProcessEntry& child : processes()) {
        if (child.parent != pid) continue;
        const Progress c = ownProgress(child.pid);
        if (c.ticks > 0) p.ticks += c.ticks;
        if (c.state == 'R' || c.state == 'D') p.state = c.state;
    }
    return p;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

} // namespace

long long cpuTicks(pid_t pid) {
    return progressOf(pid).ticks;
}

ProcessStop::ProcessStop(pid_t pid) : pid_(pid) {
    if (::kill(pid, SIGSTOP) != 0) throw HarnessError("cannot stop process " + std::to_string(pid));
}

void ProcessStop::goOn() {
    if (stopped_) ::kill(pid_, SIGCONT);
    stopped_ = false;
}

namespace {

// The nanoseconds the thread has run so far (the first field of its schedstat); -1 once it is gone.
long long ranNs(pid_t pid) {
    std::istringstream fields(
        readProc("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat"));
    long long ran = -1;
    fields >> ran;
    return fields ? ran : -1;
}

} // namespace

HeldTime::HeldTime(pid_t pid)
    : pid_(pid), start_(Clock::now()), ranFrom_(ranNs(pid)), samples_{{start_, 0}},
      sampler_([this] { sample(); }) {}

HeldTime::~HeldTime() {
    stopping_.store(true);
    sampler_.join();
}

HeldTime::Times HeldTime::until(Clock::time_point end) const {
    // The samples on either side of the moment, the one after it waited for; the held time between them
    // taken in proportion.
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            const auto after =
                std::lower_bound(samples_.begin(), samples_.end(), end,
                                 [](const Sample& s, Clock::time_point t) { return s.at < t; });
            if (after != samples_.end()) {
                long long heldNs = after->heldNs;
                if (after != samples_.begin() && after->at > std::prev(after)->at) {
                    const Sample& before = *std::prev(after);
                    const auto part = static_cast<double>((end - before.at).count()) /
                                      static_cast<double>((after->at - before.at).count());
                    heldNs = before.heldNs +
                             std::llround(part * static_cast<double>(after->heldNs - before.heldNs));
                }
                return {
                    std::chrono::duration_cast<std::chrono::milliseconds>(end - start_),
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(heldNs))};
            }
        }
        std::this_thread::sleep_for(1ms);
    }
}

void HeldTime::sample() {
    // Asleep (S) or in an uninterruptible wait (D), the thread is held by something other than the cores;
    // runnable (R), it runs, which its run time counts exactly, or waits for a core, which is left out.
    auto last = start_;
    long long blockedNs = 0;
    char state = ownProgress(pid_).state;
    while (!stopping_.load()) {
        std::this_thread::sleep_for(2ms);
        const auto now = Clock::now();
        if (state == 'S' || state == 'D')
            blockedNs += std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
        last = now;
        state = ownProgress(pid_).state;
        const long long ran = ranNs(pid_);
        const long long ranSince = ran >= ranFrom_ && ranFrom_ >= 0 ? ran - ranFrom_ : 0;
        const std::lock_guard lock(mutex_);
        samples_.push_back({now, blockedNs + ranSince});
    }
}

BusyLoad::BusyLoad(int processes, int niceness) {
    for (int i = 0; i < processes; ++i)
        spinners_.push_back(std::make_unique<ChildProcess>(
            "nice", std::vector<std::string>{"nice", "-n", std::to_string(niceness), "sh", "-c",
                                             "while :; do :; done"}));
}

BusyLoad::~BusyLoad() {
    for (auto& spinner : spinners_)
        stop(*spinner);
}

std::vector<ThreadNice> threadNices(pid_t pid) {
    std::vector<ThreadNice> threads;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        // The name lies in parentheses and may hold either; the nice is the 19th field, the 17th after them.
        const std::string stat = readProc(task.path() / "stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue; // gone meanwhile
        std::istringstream fields(stat.substr(close + 1));
        std::string skip;
        for (int i = 0; i < 16; ++i)
            fields >> skip;
        ThreadNice t;
        fields >> t.nice;
        if (!fields) continue;
        t.id = static_cast<pid_t>(std::stol(task.path().filename().string()));
        t.name = stat.substr(open + 1, close - open - 1);
        threads.push_back(t);
    }
    return threads;
}

ScopedNice::ScopedNice(const std::vector<pid_t>& processes, int nice) {
    before_.push_back({static_cast<pid_t>(::gettid()), {}, ::getpriority(PRIO_PROCESS, 0)});
    for (const pid_t pid : processes)
        for (const ThreadNice& t : threadNices(pid))
            before_.push_back(t);
    // On Linux a task id names one thread.
    size_t refused = 0;
    for (const ThreadNice& t : before_)
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(t.id), nice) != 0) ++refused;
    // What is measured then runs at the nice it had, which a reader of a low count must know.
    if (refused > 0)
        std::cout << "ScopedNice: nice " << nice << " refused for " << refused << " of " << before_.size()
                  << " threads (lowering a nice needs root); they keep their own\n";
}

ScopedNice::~ScopedNice() {
    for (const ThreadNice& t : before_)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(t.id), t.nice);
}

long long contextSwitches(pid_t pid) {
    long long total = 0;
    std::error_code ec;
    bool any = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::stoll(line.substr(line.find(':') + 1));
                any = true;
            }
    }
    return any ? total : -1;
}

Servers* Servers::get(std::string* why) {
    static std::unique_ptr<Servers> servers;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const std::string missing = missingPrograms({"Xvfb", "pulseaudio", "pactl", "pacat"});
        if (!missing.empty())
            failure = "not installed: " + missing;
        else
            try {
                servers.reset(new Servers());
            } catch (const std::exception& e) {
                failure = e.what();
            }
    }
    if (why) *why = failure;
    return servers.get();
}

Servers::Servers() : folder_(makeTemporary("nerix-e2e-servers")) {
    x_ = std::make_unique<XServer>();
    sound_ = std::make_unique<SoundServer>(folder_);
    screen_ = std::make_unique<Screen>(x_->display());
}

Servers::~Servers() {
    screen_.reset();
    sound_.reset();
    x_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

Sandbox::Sandbox() : root_(makeTemporary("nerix-e2e")) {
    for (const char* d : {"home", "config/NerixSDR", "files"})
        fs::create_directories(root_ / d);
    for (const auto& e : fs::directory_iterator(Program::dataFolder())) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".bpl") fs::copy_file(e.path(), home() / e.path().filename());
    }
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void Sandbox::writeSettings(const std::string& ini) const {
    writeFile(settingsFile(), ini);
}

void Sandbox::addBandPlan(const std::string& name, const std::string& text) const {
    writeFile(home() / name, text);
}

void Sandbox::answerFileDialog(const std::string& path) const {
    std::ofstream(root_ / "answers", std::ios::binary | std::ios::app) << path << '\n';
}

void Sandbox::answerPopupMenu(const std::string& caption) const {
    answerFileDialog("menu\t" + caption);
}

void Sandbox::leaveNextBoxUp() const {
    answerFileDialog("box\tstay");
}

void Sandbox::answerBoxLeftUp() const {
    answerFileDialog("box\tanswer");
}

std::vector<std::string> Sandbox::dialogs() const {
    return lines(root_ / "dialogs");
}

std::vector<std::string> Sandbox::trace() const {
    return lines(traceFile());
}

void Sandbox::enter() const {
    setEnv("NERIXSDR_HOME", home().string());
    setEnv("XDG_CONFIG_HOME", (root_ / "config").string());
    setEnv("XDG_CACHE_HOME", (root_ / "cache").string()); // the program's measured FFT plans
    if (dialogsWaitForAPerson) {
        ::unsetenv("NERIXSDR_DIALOG_RECORD");
        ::unsetenv("NERIXSDR_DIALOG_ANSWERS");
    } else {
        setEnv("NERIXSDR_DIALOG_RECORD", (root_ / "dialogs").string());
        setEnv("NERIXSDR_DIALOG_ANSWERS", (root_ / "answers").string());
    }
    // The first serial port names a device that is not there, so no test ever opens a real one.
    setEnv("NERIX_COM1", (root_ / "no-serial-port").string());
    // A sanitized program reports only its own leaks, as the test command runs it.
    if (!std::getenv("LSAN_OPTIONS")) setEnv("LSAN_OPTIONS", "suppressions=" NERIX_LSAN_SUPPRESSIONS);
    // Its frames are not symbolized: the leak suppressions name libraries, which match without it, and
    // symbolizing the leaks found in them at exit (the sanitizer inflates the C library's debug
    // information first) took a minute on a loaded machine, past any bound on a close. A report names
    // each frame's library and offset.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = asan ? asan : "";
    if (options.find("symbolize=") == std::string::npos)
        setEnv("ASAN_OPTIONS", options.empty() ? "symbolize=0" : options + ":symbolize=0");
}

std::string softRockSettings(bool autoStart, const std::string& more) {
    return std::string("[frmMain]\r\nSDRModelNo=13\r\nAutoStartSDR=") + (autoStart ? "True" : "False") +
           "\r\n" + more;
}

Program::Program(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
    sandbox.enter();
    std::vector<std::string> argv{path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    child_ = std::make_unique<ChildProcess>(
        path(), argv, process::testing::Redirects{.error = (sandbox.root() / "stderr").string()});
}

Program::~Program() {
    if (running()) {
        stop(*child_);
    }
}

std::optional<int> Program::waitForEndOfClose(const Sandbox& sandbox, std::string* why) {
    auto status = waitWhileProgressing(*child_, sandbox.traceFile(), why);
    if (!status && why) {
        // What the program did last tells where it is held.
        const std::vector<std::string> trace = sandbox.trace();
        *why += "; the trace's last lines:";
        for (size_t i = trace.size() > 20 ? trace.size() - 20 : 0; i < trace.size(); ++i)
            *why += "\n  " + trace[i];
    }
    return status;
}

ProgressWatch::ProgressWatch(pid_t pid, fs::path trace, std::chrono::milliseconds stall,
                             std::chrono::milliseconds ceiling)
    : pid_(pid), trace_(std::move(trace)), stall_(stall), ceiling_(ceiling), start_(Clock::now()),
      lastProgress_(start_), ticks_(progressOf(pid).ticks), traced_(sizeOf(trace_)) {}

bool ProgressWatch::goingOn(std::string* why) {
    const auto now = Clock::now();
    const Progress p = progressOf(pid_);
    const std::uintmax_t size = sizeOf(trace_);
    // R: running or waiting for a core; D: waiting for the disk.
    if (p.state == 'R' || p.state == 'D' || p.ticks != ticks_ || size != traced_) lastProgress_ = now;
    ticks_ = p.ticks;
    traced_ = size;
    const auto seconds = [](auto d) { return std::to_string(std::chrono::duration<double>(d).count()); };
    if (now - lastProgress_ > stall_) {
        if (why)
            *why = "no progress for " + seconds(now - lastProgress_) + " s (state " + p.state + ", " +
                   std::to_string(p.ticks) + " CPU ticks)";
        return false;
    }
    if (now - start_ > ceiling_) {
        if (why) *why = "still going after " + seconds(now - start_) + " s, state " + p.state;
        return false;
    }
    return true;
}

std::optional<int> waitWhileProgressing(ChildProcess& child, const fs::path& trace, std::string* why,
                                        std::chrono::milliseconds stall, std::chrono::milliseconds ceiling) {
    ProgressWatch watch(child.pid(), trace, stall, ceiling);
    for (;;) {
        if (const auto status = child.waitFor(50ms)) return status;
        if (!watch.goingOn(why)) return std::nullopt;
    }
}

template <class Poll>
auto Program::waitWhileStarting(const Sandbox& sandbox, std::string* why, Poll poll) -> decltype(poll()) {
    ProgressWatch watch(pid(), sandbox.traceFile(), kStall, kStartCeiling);
    for (;;) {
        if (auto found = poll()) return found;
        if (const auto status = child_->waitFor(20ms)) {
            if (why) *why = "the program ended with wait status " + std::to_string(*status);
            return {};
        }
        if (!watch.goingOn(why)) return {};
    }
}

std::optional<WindowOnScreen> Program::waitForWindow(Screen& screen, const std::string& caption,
                                                     const Sandbox& sandbox, std::string* why) {
    return waitForWindow(
        screen, [&caption](const WindowOnScreen& w) { return w.caption == caption; }, sandbox, why);
}

std::optional<WindowOnScreen> Program::waitForWindow(Screen& screen,
                                                     const std::function<bool(const WindowOnScreen&)>& wanted,
                                                     const Sandbox& sandbox, std::string* why) {
    return waitWhileStarting(sandbox, why, [&]() -> std::optional<WindowOnScreen> {
        for (auto& w : screen.windows())
            if (wanted(w)) return w;
        return std::nullopt;
    });
}

bool Program::waitForWindowGone(Screen& screen, const std::string& caption, const Sandbox& sandbox,
                                std::string* why) {
    return waitWhileStarting(sandbox, why, [&] { return !screen.find(caption); });
}

bool Program::waitForTrace(const Sandbox& sandbox, const std::string& line, std::string* why) {
    return waitWhileStarting(sandbox, why, [&] { return waitForLine(sandbox.traceFile(), line, 0ms); });
}

bool Program::waitUntil(const Sandbox& sandbox, const std::function<bool()>& check, std::string* why) {
    return waitWhileStarting(sandbox, why, check);
}

std::vector<ProcessEntry> processes() {
    std::vector<ProcessEntry> all;
    // Processes come and go while /proc is read: one gone is left out, never an error.
    std::error_code gone;
    for (auto it = fs::directory_iterator("/proc", gone); !gone && it != fs::directory_iterator();
         it.increment(gone)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        const std::string stat = readProc(it->path() / "stat");
        // The command may hold blanks and parentheses; the fields after its last ")" are plain.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 > stat.size()) continue;
        ProcessEntry p;
        p.pid = std::stoi(name);
        p.name = stat.substr(0, close + 1);
        std::istringstream fields(stat.substr(close + 2));
        fields >> p.state >> p.parent;
        all.push_back(std::move(p));
    }
    return all;
}

std::string Program::path() {
    return NERIX_E2E_PROGRAM;
}

fs::path Program::dataFolder() {
    return fs::path(NERIX_E2E_PROGRAM).parent_path();
}

bool waitForLine(const fs::path& file, const std::string& line, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto all = lines(file);
        if (std::find(all.begin(), all.end(), line) != all.end()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

fs::path screenshotFolder() {
    const fs::path folder = NERIX_E2E_ARTEFACTS;
    fs::create_directories(folder);
    return folder;
}

} // namespace e2e
