// The fixture of every end-to-end test: the run's servers (skipped with the reason when they cannot be
// had, failed under CI=true), a sandbox of the test's own and the program started in it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/Audio.h"
#include "e2e/harness/ContactSheet.h"
#include "e2e/harness/ProgramRun.h"
#include "e2e/harness/TestBand.h"

namespace e2e {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        servers_ = Servers::get(&why);
        if (servers_) return;
        if (underCi())
            FAIL() << "the end-to-end run needs its servers under CI=true: " << why;
        else
            GTEST_SKIP() << "end-to-end run skipped: " << why;
    }

    Screen& screen() { return servers_->screen(); }

    // Starts the program and waits for its main window with the caption as long as the program makes
    // progress; fails the test when it never comes.
    std::unique_ptr<Program> start(const std::vector<std::string>& arguments = {"trace"},
                                   const std::string& caption = kSoftRockCaption) {
        auto program = std::make_unique<Program>(sandbox_, arguments);
        main_ = waitForWindow(*program, caption, sandbox_);
        return program;
    }

    // Starts the program on the test's band plan (a sub-band below, on the lower side, and a preset on the
    // upper side) and waits for the end of its start-up; null, the test failed, when it never ends.
    std::unique_ptr<Program> startOnTestBand(int64_t subBandHz, int64_t presetHz) {
        sandbox_.addBandPlan(kTestBandFile, testBandPlan(subBandHz, Sideband::Lsb, presetHz, Sideband::Usb));
        sandbox_.writeSettings(testBandSettings());
        auto program = start();
        const bool up = main_ && program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End");
        EXPECT_TRUE(up) << "the start-up never ended";
        return up ? std::move(program) : nullptr;
    }

    std::optional<WindowOnScreen> waitForWindow(Program& program, const std::string& caption,
                                                const Sandbox& sandbox) {
        std::string why;
        auto window = program.waitForWindow(screen(), caption, sandbox, &why);
        EXPECT_TRUE(window) << "the window \"" << caption << "\" never showed: " << why << "; stderr:\n"
                            << readFile(sandbox.root() / "stderr");
        return window;
    }

    // Saves the picture of a window under the artefacts folder, lays the folder's pictures out on the
    // contact sheet again, and checks it is a picture of something.
    Picture photograph(const WindowOnScreen& w, const std::string& name) {
        const Picture p = settledPicture(w);
        EXPECT_TRUE(p.savePng((screenshotFolder() / (name + ".png")).string())) << name;
        EXPECT_TRUE(saveContactSheet(screenshotFolder())) << name;
        EXPECT_GE(p.colours(), 4) << name << " is blank";
        return p;
    }

    // As photograph, once a capture shows what the test waits for: a loaded machine paints a change a
    // while after the program has handled it, or draws a display's next frame late.
    template <class Shows>
    Picture photographWhen(const WindowOnScreen& w, const std::string& name, Shows shows) {
        const auto bound = std::chrono::steady_clock::now() + kBound;
        while (!shows(screen().capture(w)) && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(100ms);
        return photograph(w, name);
    }

    // The toolkit paints a moment after a window changes, later on a busy machine: the picture is the
    // window's once it has held still between captures; a window that never does (a running display) is
    // taken as it is at the bound.
    Picture settledPicture(const WindowOnScreen& w) {
        std::this_thread::sleep_for(400ms);
        Picture last = screen().capture(w);
        const auto bound = std::chrono::steady_clock::now() + 3s;
        for (int still = 0; still < 2 && std::chrono::steady_clock::now() < bound;) {
            std::this_thread::sleep_for(250ms);
            Picture next = screen().capture(w);
            still = next.pixels == last.pixels ? still + 1 : 0;
            last = std::move(next);
        }
        return last;
    }

    Servers* servers_ = nullptr;
    Sandbox sandbox_;
    std::optional<WindowOnScreen> main_;
};

} // namespace e2e
