// The process list and process identities read from /proc, and SIGTERM that cannot hit a reused pid.
#include "platform/process/ProcProcessTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/runtime/UniqueFd.h"

namespace process {

namespace {

// Called through syscall(): this C library's own header declares them without C linkage.
int pidfdOpen(Pid pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}
bool pidfdSendSignal(int pidfd, int sig) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
}

using runtime::UniqueFd;

std::optional<std::string> readFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

std::string readLink(const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < target.size()) {
            target.resize(static_cast<size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

std::string_view fileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The kernel reads no more of a script than this to find its "#!" line.
constexpr size_t kScriptHeadBytes = 256;

std::optional<std::string> firstLineOfRegularFile(const std::string& path) {
    // Another program's arguments may name a device or a pipe, whose opening could block or act: only a
    // regular file is opened.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    char head[kScriptHeadBytes];
    ssize_t n = 0;
    do {
        n = ::read(fd.get(), head, sizeof head);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    const std::string_view text(head, static_cast<size_t>(n));
    return std::string(text.substr(0, text.find('\n')));
}

// The NUL-separated words of a /proc/<pid>/cmdline.
std::vector<std::string_view> commandWords(std::string_view cmdline) {
    std::vector<std::string_view> words;
    while (!cmdline.empty()) {
        const size_t end = std::min(cmdline.find('\0'), cmdline.size());
        words.push_back(cmdline.substr(0, end));
        cmdline.remove_prefix(std::min(end + 1, cmdline.size()));
    }
    return words;
}

// Whether a "#!" line names the interpreter among its words: the interpreter itself, or the program env
// is to run.
bool namesInterpreter(std::string_view line, std::string_view interpreter) {
    if (!line.starts_with("#!")) return false;
    line.remove_prefix(2);
    for (;;) {
        const size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string_view::npos) return false;
        line.remove_prefix(begin);
        const size_t end = std::min(line.find_first_of(" \t"), line.size());
        if (fileName(line.substr(0, end)) == interpreter) return true;
        line.remove_prefix(end);
    }
}

std::optional<Pid> parsePid(std::string_view text) {
    Pid pid = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (ec != std::errc{} || end != text.data() + text.size() || pid <= 0) return std::nullopt;
    return pid;
}

} // namespace

namespace procfs {

std::optional<uint64_t> parseStartTime(std::string_view statLine) {
    // The command name in parentheses may itself hold blanks and parentheses, so count from the last ')'.
    const size_t close = statLine.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = statLine.substr(close + 1);
    constexpr int kFieldsAfterName = 20; // state is field 3, the start time field 22
    for (int field = 1;; ++field) {
        const size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest = rest.substr(begin);
        const size_t end = std::min(rest.find(' '), rest.size());
        if (field == kFieldsAfterName) {
            uint64_t value = 0;
            const std::string_view token = rest.substr(0, end);
            const auto [last, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
            if (ec != std::errc{} || last != token.data() + token.size()) return std::nullopt;
            return value;
        }
        rest = rest.substr(end);
    }
}

std::string exeFileName(std::string_view linkTarget) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (linkTarget.ends_with(kDeleted)) linkTarget.remove_suffix(kDeleted.size());
    return std::string(fileName(linkTarget));
}

std::string commandFileName(std::string_view cmdline) {
    // argv[0] whole: a path with blanks in it is still one word.
    return std::string(fileName(cmdline.substr(0, cmdline.find('\0'))));
}

std::string scriptFileName(std::string_view cmdline, const FirstLineReader& firstLine) {
    const std::vector<std::string_view> words = commandWords(cmdline);
    if (words.size() < 2) return {};
    const std::string_view interpreter = fileName(words[0]);
    if (interpreter.empty()) return {};
    for (size_t i = 1; i < std::min<size_t>(words.size(), 3); ++i) {
        if (words[i].empty()) continue;
        const std::optional<std::string> line = firstLine(std::string(words[i]));
        if (line && namesInterpreter(*line, interpreter)) return std::string(fileName(words[i]));
    }
    return {};
}

} // namespace procfs

ProcProcessTable::ProcProcessTable(std::string procRoot) : root_(std::move(procRoot)) {}

ProcProcessTable::~ProcProcessTable() {
    for (std::thread& grace : graces_)
        grace.join();
}

std::optional<std::vector<ProcessNames>> ProcProcessTable::list() const {
    DIR* dir = ::opendir(root_.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<ProcessNames> processes;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<Pid> pid = parsePid(entry->d_name);
        if (!pid) continue;
        const std::string folder = root_ + '/' + entry->d_name;
        // The exe link is readable only for our own processes; the command line is readable for all.
        const std::string cmdline = readFile(folder + "/cmdline").value_or(std::string{});
        // A relative script path was the process's own: its working folder's.
        const auto firstLine = [&folder](const std::string& word) {
            return firstLineOfRegularFile(word.front() == '/' ? word : folder + "/cwd/" + word);
        };
        processes.push_back({*pid, procfs::exeFileName(readLink(folder + "/exe")),
                             procfs::commandFileName(cmdline), procfs::scriptFileName(cmdline, firstLine)});
    }
    ::closedir(dir);
    return processes;
}

std::optional<ProcessIdentity> ProcProcessTable::identify(Pid pid) const {
    if (pid <= 0) return std::nullopt;
    const std::optional<std::string> stat = readFile(root_ + '/' + std::to_string(pid) + "/stat");
    if (!stat) return std::nullopt;
    const std::optional<uint64_t> startTime = procfs::parseStartTime(*stat);
    if (!startTime) return std::nullopt;
    return ProcessIdentity{pid, *startTime};
}

bool ProcProcessTable::terminate(const ProcessIdentity& target) {
    if (target.pid <= 0) return false;
    // A pid file descriptor pins the process, so the identity checked below is the one signalled.
    UniqueFd pidfd(pidfdOpen(target.pid));
    if (pidfd.get() < 0) return false;
    if (identify(target.pid) != target) return false;
    return pidfdSendSignal(pidfd.get(), SIGTERM);
}

void ProcProcessTable::terminateAfter(const ProcessIdentity& target, std::chrono::milliseconds grace) {
    if (target.pid <= 0) return;
    const int pidfd = pidfdOpen(target.pid);
    if (pidfd < 0) return;
    if (identify(target.pid) != target) {
        ::close(pidfd);
        return;
    }
    graces_.emplace_back([pidfd, grace] {
        const UniqueFd owned(pidfd);
        // Readable once the run has ended.
        pollfd watch{.fd = pidfd, .events = POLLIN, .revents = 0};
        const auto deadline = std::chrono::steady_clock::now() + grace;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int ready =
                ::poll(&watch, 1, static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT32_MAX)));
            if (ready > 0) return;
            if (ready == 0) break;
            if (errno != EINTR) return;
        }
        pidfdSendSignal(pidfd, SIGTERM);
    });
}

} // namespace process
