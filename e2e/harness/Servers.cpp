// Xvfb, PulseAudio and rigctld started for the run and stopped by their pids.
#include "e2e/harness/Servers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace e2e {

// True only when CI holds exactly "true"; an unset CI, an empty one or another value such as "1"
// gives false.
bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string missingPrograms(const std::vector<std::string>& programs) {
    std::string missing;
    // The blank goes before each name after the first: with pactl and rigctld absent from {"Xvfb",
    // "pactl", "rigctld"} the result is "pactl rigctld".
    for (const auto& p : programs)
        if (!onPath(p)) missing += (missing.empty() ? "" : " ") + p;
    return missing;
}

// The last argument 1 overwrites a value the environment already held, so the run's own setting
// wins over the caller's.
void setEnv(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Checked after the write, so a file that cannot be opened and a write that fails both throw;
    // the truncation replaces any earlier contents.
    if (!out) throw HarnessError("cannot write " + path.string());
}

std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string rather than an error, so a missing log
    // adds nothing to a message.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string loadOneMinute() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

int runHelper(const std::vector<std::string>& argv, std::string* output) {
    ChildProcess helper(argv[0], argv);
    // Output lines are collected with their newlines put back, until readLine gives nothing.
    while (auto line = helper.readLine(kBound))
        if (output) *output += *line + "\n";
    const auto status = helper.waitFor(kBound);
    // A helper ended by a signal also counts as -1, since it has no exit code.
    if (!status || !WIFEXITED(*status)) return -1;
    return WEXITSTATUS(*status);
}

void stop(ChildProcess& child) {
    if (child.waitFor(0ms)) return;
    child.signal(SIGTERM);
    child.waitFor(kBound);
}

XServer::XServer() {
    // With -displayfd 1 Xvfb picks a free display and writes its number to its standard output,
    // read below; -nolisten tcp keeps it to local connections.
    x_ = std::make_unique<ChildProcess>("Xvfb",
                                        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-nolisten",
                                                                 "tcp", "-screen", "0", "1600x1200x24"},
                                        process::testing::Redirects{.error = "/dev/null"});
    const auto number = x_->readLine(kBound);
    if (!number) throw HarnessError("Xvfb did not start");
    // A number read as "99" becomes the display ":99".
    display_ = ":" + *number;
    // The Wayland and Qt platform variables are removed along with this, so that programs started
    // later use X through DISPLAY and not a choice from the outer environment.
    setEnv("DISPLAY", display_);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
}

namespace {

bool screenManaged() {
    // Connects to the display DISPLAY names and asks who owns the WM_S0 manager selection; a
    // failed atom lookup leaves no owner reply, which counts as not managed.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const char selection[] = "WM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof selection - 1, selection), nullptr);
    xcb_get_selection_owner_reply_t* owner =
        atom ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr) : nullptr;
    const bool held = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    xcb_disconnect(c);
    return held;
}

} // namespace

WindowManager::WindowManager() {
    manager_ = std::make_unique<ChildProcess>(kProgram, std::vector<std::string>{kProgram},
                                              process::testing::Redirects{.error = "/dev/null"});
    const auto deadline = Clock::now() + kBound;
    // Polled every 20 ms; a manager that has already exited fails at once instead of waiting out
    // the whole bound.
    while (!screenManaged()) {
        if (Clock::now() > deadline || manager_->waitFor(0ms))
            throw HarnessError(std::string(kProgram) + " did not take the screen");
        std::this_thread::sleep_for(20ms);
    }
}

WindowManager::~WindowManager() {
    stop(*manager_);
}

SoundServer::SoundServer(const fs::path& folder) {
    const fs::path run = folder / "run";
    // The runtime folder is then made owner-only (0700), and the socket lives inside it.
    fs::create_directories(run);
    fs::create_directories(folder / "pulse");
    ::chmod(run.c_str(), 0700);
    const std::string socket = (run / "pulse-native").string();
    writeFile(
        folder / "pulse/default.pa",
        "load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket +
            "\n"
            // Sound libraries list devices by description: two alike would be taken for one.
            "load-module module-null-sink sink_name=rx rate=48000 sink_properties=device.description=rx\n"
            "load-module module-null-sink sink_name=out rate=48000 sink_properties=device.description=out\n"
            "set-default-source rx.monitor\n"
            "set-default-sink out\n");
    // Without shared memory: the daemon's memfd blocks are refused by some clients and slow their start.
    writeFile(folder / "pulse/client.conf", "autospawn = no\nenable-shm = no\n");
    // The daemon reads its configuration from there; the home keeps its cookie out of the user's.
    fs::create_directories(folder / "config/pulse");
    writeFile(folder / "config/pulse/daemon.conf", "default-sample-rate = 48000\n");
    // Set before the daemon and pactl start, and left set for the rest of the run; PULSE_SERVER is
    // "unix:" followed by the socket's path.
    setEnv("XDG_CONFIG_HOME", (folder / "config").string());
    setEnv("HOME", folder.string());
    setEnv("XDG_RUNTIME_DIR", run.string());
    setEnv("PULSE_CLIENTCONFIG", (folder / "pulse/client.conf").string());
    server_ = "unix:" + socket;
    setEnv("PULSE_SERVER", server_);
    // -n skips the default script so that only the modules in default.pa (given by -F) load; the
    // exit options keep the daemon up while no client is connected, and its errors go to
    // pulse/log.
    pulse_ = std::make_unique<ChildProcess>(
        "pulseaudio",
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no",
                                 "--exit-idle-time=-1", "--disallow-exit", "--disable-shm=yes",
                                 "--log-level=error", "--log-target=stderr", "-F",
                                 (folder / "pulse/default.pa").string()},
        process::testing::Redirects{.error = (folder / "pulse/log").string()});
    const auto deadline = Clock::now() + kBound;
    // The socket first, so that the client is not asked to connect to nothing.
    while (!fs::exists(socket) || runHelper({"pactl", "info"}) != 0) {
        // The error carries the daemon's log, and a daemon that has exited fails at once; each
        // pactl run is bounded by kBound on its own.
        if (Clock::now() > deadline || pulse_->waitFor(0ms))
            throw HarnessError("PulseAudio did not start: " + readFile(folder / "pulse/log"));
        std::this_thread::sleep_for(50ms);
    }
}

SoundServer::~SoundServer() {
    stop(*pulse_);
}

void SoundServer::kill() {
    // SIGKILL cannot be caught, so the daemon does none of its own shutdown; the wait reaps it.
    pulse_->signal(SIGKILL);
    pulse_->waitFor(kBound);
}

bool RigServer::portTaken(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
    ::close(fd);
    return taken;
}

namespace {

// A connect that succeeds means something listens on the loopback port; the socket is closed at
// once, and a socket that cannot be created counts as not accepting.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

RigServer::RigServer(int port) {
    // Model 1 is Hamlib's dummy rig.
    rig_ = std::make_unique<ChildProcess>(
        "rigctld",
        std::vector<std::string>{"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)},
        process::testing::Redirects{.error = "/dev/null"});
    const auto deadline = Clock::now() + kBound;
    // Ready once a connect succeeds, polled every 20 ms; a rigctld that has exited, for instance
    // on a port already taken, fails at once.
    while (!accepts(port)) {
        if (Clock::now() > deadline || rig_->waitFor(0ms)) throw HarnessError("rigctld did not start");
        std::this_thread::sleep_for(20ms);
    }
}

RigServer::~RigServer() {
    stop(*rig_);
}

} // namespace e2e
