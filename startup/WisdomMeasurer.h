// The FFT plans measured by a program of its own, nerix_fft_wisdom, which saves them as wisdom itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/ProcessSystem.h"
#include "platform/process/ProgramLauncher.h"

namespace startup {

// Measuring a size holds FFTW's planner for up to seconds; in a process of its own it holds neither the
// program's planning nor its close. A measuring still under way when the program ends is ended with it, and
// the next start measures again.
class WisdomMeasurer {
public:
    static constexpr const char* kProgramName = "nerix_fft_wisdom";
    // How long the end waits for an ended measurer to be gone; it dies at the signal.
    static constexpr std::chrono::milliseconds kEndBound{2000};

    WisdomMeasurer(process::ProgramLauncher& launcher, process::ProcessTable& processes, std::string program);
    // Ends a measuring still under way and waits, within the bound, until its process is gone, so none
    // outlives the program.
    ~WisdomMeasurer();
    WisdomMeasurer(const WisdomMeasurer&) = delete;
    WisdomMeasurer& operator=(const WisdomMeasurer&) = delete;

    // The measuring program beside this executable.
    static std::string besideExecutable();

    // Starts measuring the sizes into the wisdom file and returns at once; false when the program could not
    // start. No sizes need no start. One measuring at a time.
    bool start(const std::string& file, const std::vector<int32_t>& sizes);
    // Ends a measuring still under way without waiting: called as the close begins, the process goes while
    // the rest of the close runs.
    void end() noexcept;

private:
    process::ProgramLauncher& launcher_;
    process::ProcessTable& processes_;
    std::string program_;
    std::optional<process::ProcessIdentity> measuring_;
    bool ended_ = false;
};

} // namespace startup
