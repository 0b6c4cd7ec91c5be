// The FFT plans' measuring program, started and ended.
#include "startup/WisdomMeasurer.h"

#include <thread>

#include "platform/runtime/DynamicLibrary.h"

namespace startup {

WisdomMeasurer::WisdomMeasurer(process::ProgramLauncher& launcher, process::ProcessTable& processes,
                               std::string program)
    : launcher_(launcher), processes_(processes), program_(std::move(program)) {}

WisdomMeasurer::~WisdomMeasurer() {
    end();
    if (!measuring_) return;
    const auto deadline = std::chrono::steady_clock::now() + kEndBound;
    // Gone once the launcher has reaped it, so it is no one else's child to wait for.
    try {
        while (processes_.identify(measuring_->pid) == measuring_ &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } catch (const std::exception&) {
        // Nothing more can be learnt of it; the program ends all the same.
    }
}

void WisdomMeasurer::end() noexcept {
    if (!measuring_ || ended_) return;
    try {
        // A measuring that has ended is left alone: its pid may name another process by now.
        ended_ = processes_.terminate(*measuring_);
    } catch (const std::exception&) {
        ended_ = false;
    }
    if (!ended_) measuring_.reset();
}

std::string WisdomMeasurer::besideExecutable() {
    return runtime::executableFolder() + "/" + kProgramName;
}

bool WisdomMeasurer::start(const std::string& file, const std::vector<int32_t>& sizes) {
    if (measuring_ || sizes.empty()) return false;
    process::LaunchRequest request;
    request.Program = program_;
    request.Args = {file};
    for (const int32_t size : sizes)
        request.Args.push_back(std::to_string(size));
    const process::Pid pid = launcher_.Start(request);
    if (pid == 0) return false;
    measuring_ = processes_.identify(pid);
    return true;
}

} // namespace startup
