// The process list and process identities read from /proc, and SIGTERM that cannot hit a reused pid.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/process/ProcessSystem.h"

namespace process {

class ProcProcessTable final : public ProcessTable {
public:
    // procRoot lets tests point the list at a folder that is not there.
    explicit ProcProcessTable(std::string procRoot = "/proc");
    // Waits for the graces still running: at most the longest of them.
    ~ProcProcessTable() override;
    ProcProcessTable(const ProcProcessTable&) = delete;
    ProcProcessTable& operator=(const ProcProcessTable&) = delete;

    std::optional<std::vector<ProcessNames>> list() const override;
    std::optional<ProcessIdentity> identify(Pid pid) const override;
    bool terminate(const ProcessIdentity& target) override;
    // The grace runs on a thread of its own, watching the run through a pid file descriptor, which ends it
    // early when the run ends and keeps the signal from reaching a later process under the same pid.
    void terminateAfter(const ProcessIdentity& target, std::chrono::milliseconds grace) override;

private:
    std::string root_;
    std::vector<std::thread> graces_;
};

namespace procfs {

// The start time (field 22) of a /proc/<pid>/stat line; nullopt when the line does not have one.
std::optional<uint64_t> parseStartTime(std::string_view statLine);
// The file name in the target of /proc/<pid>/exe, without the mark of a deleted file.
std::string exeFileName(std::string_view linkTarget);
// The file name of the first word (argv[0]) of the NUL-separated /proc/<pid>/cmdline.
std::string commandFileName(std::string_view cmdline);
// The first line of a regular file named by a word of a command line; nullopt for anything else.
using FirstLineReader = std::function<std::optional<std::string>(const std::string& word)>;
// The file name of the script the command line's interpreter runs: the kernel starts a "#!" script as its
// interpreter, then the line's one argument when it has one, then the script's path. So the script is the
// second or third word, and its own "#!" line names the interpreter (argv[0]'s file name, which env has
// put in place of itself). Empty when neither word is such a script.
std::string scriptFileName(std::string_view cmdline, const FirstLineReader& firstLine);

} // namespace procfs

} // namespace process
