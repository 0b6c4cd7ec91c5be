// The watch over the DRM decoder: whether a program of a given name runs, and asking the windows of the
// decoder this program started to close.
#include "frame/modIsProcessRunning.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/runtime/Text.h"

namespace modIsProcessRunning {

namespace {

// A Linux build of the decoder has no ".exe", so the suffix is left out on both sides before comparing.
std::string_view withoutExe(std::string_view name) {
    constexpr std::string_view kExe = ".exe";
    if (name.size() > kExe.size() && runtime::equalsNoCase(name.substr(name.size() - kExe.size()), kExe)) {
        name.remove_suffix(kExe.size());
    }
    return name;
}

bool sameName(std::string_view processName, std::string_view wanted) {
    return !processName.empty() && runtime::equalsNoCase(withoutExe(processName), withoutExe(wanted));
}

} // namespace

ProcessWatch::ProcessWatch(process::ProcessTable& processes, process::WindowSystem& windows,
                           std::chrono::milliseconds closeGrace)
    : processes_(processes), windows_(windows), closeGrace_(closeGrace) {}

int16_t ProcessWatch::IsProcessRunning(std::string_view exeName) const {
    const auto list = processes_.list();
    if (!list) return -1;
    for (const process::ProcessNames& p : *list) {
        // The executable's own name, or the name it was started under when the executable cannot be
        // read (another user's process); for a script, both are its interpreter's, and the script's is
        // what was started.
        if (sameName(p.exeName, exeName) || sameName(p.commandName, exeName) ||
            sameName(p.scriptName, exeName))
            return 1;
    }
    return 0;
}

void ProcessWatch::setTargetProcessId(int32_t pid) {
    targetPid_ = pid;
    styled_.clear();
    styleSession_.reset();
    target_ = pid > 0 ? processes_.identify(pid) : std::nullopt;
}

bool ProcessWatch::targetStillRuns() const {
    return target_ && processes_.identify(target_->pid) == target_;
}

void ProcessWatch::CloseProcessWindows() noexcept {
    styleSession_.reset();
    try {
        if (!targetStillRuns()) return;
        const std::unique_ptr<process::WindowSession> session = windows_.open();
        if (!session) {
            processes_.terminate(*target_);
            return;
        }
        // Each call collects its own list, so no handle from an earlier call is ever asked again.
        std::vector<process::WindowId> targetWindows;
        for (const process::TopLevelWindow& w : session->topLevelWindows()) {
            if (w.pid == target_->pid && !w.owned) targetWindows.push_back(w.id);
        }
        // The pid may have been taken over while the windows were listed.
        if (!targetStillRuns()) return;
        if (targetWindows.empty()) {
            processes_.terminate(*target_);
            return;
        }
        for (const process::WindowId w : targetWindows)
            session->requestClose(w);
        processes_.terminateAfter(*target_, closeGrace_);
    } catch (const std::exception&) {
        // Both callers go on with their own work whatever happened here.
    }
}

int32_t ProcessWatch::ApplyWindowStyle(int32_t style) noexcept {
    try {
        if (style != kWindowStyleMin && style != kWindowStyleHide) return 0;
        if (!targetStillRuns()) {
            styleSession_.reset();
            return 0;
        }
        if (!styleSession_) styleSession_ = windows_.open();
        if (!styleSession_) return 0;
        int32_t count = 0;
        for (const process::TopLevelWindow& w : styleSession_->topLevelWindows()) {
            if (w.pid != target_->pid || w.owned || !w.shown) continue;
            if (std::find(styled_.begin(), styled_.end(), w.id) != styled_.end()) continue;
            if (style == kWindowStyleMin)
                styleSession_->iconify(w.id);
            else
                styleSession_->withdraw(w.id);
            styled_.push_back(w.id);
            ++count;
        }
        return count;
    } catch (const std::exception&) {
        // The decoder runs on whatever its windows show; a failed connection is not asked again.
        styleSession_.reset();
        return 0;
    }
}

} // namespace modIsProcessRunning
