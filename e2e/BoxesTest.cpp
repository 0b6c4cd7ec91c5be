// Message boxes and dialogs under a window manager, as on a user's desktop: each one's picture shows its face
// with its text and its buttons, never a black rectangle, on a loaded machine too.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "e2e/Gestures.h"
#include "recorder/RecorderPanelPorts.h"

namespace e2e {
namespace {

namespace md = mainwindow::design;

const std::string kSaveCaption = "Select Filename to Save Recording";

int brightest(uint32_t p) {
    return std::max({int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)});
}
int darkest(uint32_t p) {
    return std::min({int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)});
}

// A box's or a dialog's face as the toolkit paints it: a light colour over most of it, dark text in its
// upper half, and in its lower right quarter a button (its edge and its dark caption). An unpainted
// window shows one black colour, or what lay under it when it was mapped.
bool showsFaceTextAndButton(const Picture& p) {
    if (p.width < 4 || p.height < 4) return false;
    std::map<uint32_t, size_t> counts;
    for (const uint32_t px : p.pixels)
        ++counts[px];
    const auto face = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (darkest(face->first) < 0xC0 || 10 * face->second < 4 * p.pixels.size()) return false;
    const auto count = [&](int x0, int y0, int x1, int y1, auto test) {
        size_t n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(p.at(x, y)) ? 1 : 0;
        return n;
    };
    const auto dark = [](uint32_t px) { return brightest(px) < 0x60; };
    const size_t text = count(0, 0, p.width, p.height / 2, dark);
    const size_t caption = count(p.width / 2, p.height / 2, p.width, p.height, dark);
    const size_t edge = count(p.width / 2, p.height / 2, p.width, p.height,
                              [&](uint32_t px) { return px != face->first && !dark(px); });
    return text >= 30 && caption >= 10 && edge >= 100;
}

class UnderAWindowManager : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (!servers_) return;
        if (!process::testing::onPath(WindowManager::kProgram)) {
            if (underCi())
                FAIL() << "the boxes' run needs " << WindowManager::kProgram << " under CI=true";
            else
                GTEST_SKIP() << WindowManager::kProgram << " is not installed";
        }
        manager_ = std::make_unique<WindowManager>();
    }

    // Photographs the window once it shows its face, text and button, waiting as long as the program makes
    // progress (a loaded machine paints late); a window that never does fails the test with its picture.
    void photographFace(const Program& program, const WindowOnScreen& w, const std::string& name) {
        ProgressWatch watch(program.pid(), sandbox_.traceFile(), kStall, kStartCeiling);
        std::string why = "the picture changed once it showed";
        while (!showsFaceTextAndButton(screen().capture(w)) && watch.goingOn(&why))
            std::this_thread::sleep_for(100ms);
        const Picture p = photograph(w, name);
        std::string stacking;
        for (const WindowOnScreen& o : screen().windows())
            stacking += "\n  \"" + o.caption + "\" " + std::to_string(o.width) + "x" +
                        std::to_string(o.height) + "+" + std::to_string(o.x) + "+" + std::to_string(o.y);
        EXPECT_TRUE(showsFaceTextAndButton(p))
            << name << ".png shows no face with its text and button (" << p.width << "x" << p.height << ", "
            << p.colours() << " colours): " << why << "; the windows from the bottom up:" << stacking;
    }

    // Presses the key until the window has gone, as a user presses again a key the program missed.
    bool pressUntilGone(uint32_t keysym, xcb_window_t id) {
        const auto shown = [&] {
            const auto all = screen().windows();
            return std::any_of(all.begin(), all.end(), [&](const WindowOnScreen& w) { return w.id == id; });
        };
        for (int i = 0; i < 6 && shown(); ++i) {
            screen().key(keysym);
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (shown() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(50ms);
        }
        return !shown();
    }

    std::unique_ptr<WindowManager> manager_;
};

// A new user's first start: nothing saved, and the first model's serial port cannot be opened here, so two
// boxes wait in turn for their OK.
TEST_F(UnderAWindowManager, TheFirstStartsBoxesShowTheirTextAndOk) {
    sandbox_.dialogsWaitForAPerson = true;
    Program program(sandbox_, {});
    std::string why;
    // The boxes come while the main window loads, after the splash, which is captioned alike, has gone.
    const auto main = program.waitForWindow(
        screen(), [](const WindowOnScreen& w) { return w.caption == "NerixSDR" && w.width >= 600; }, sandbox_,
        &why);
    ASSERT_TRUE(main) << "the main window never showed: " << why;
    xcb_window_t answered = main->id;
    for (const char* name : {"first-start-box-1", "first-start-box-2"}) {
        SCOPED_TRACE(name);
        // A box made later than the main window and the box before it has a higher window number.
        const auto box = program.waitForWindow(
            screen(),
            [&](const WindowOnScreen& w) {
                return w.caption == "NerixSDR" && w.width < 600 && w.id > answered;
            },
            sandbox_, &why);
        ASSERT_TRUE(box) << "no box showed: " << why << "; stderr:\n" << readFile(sandbox_.root() / "stderr");
        photographFace(program, *box, name);
        ASSERT_TRUE(pressUntilGone(keysym::kReturn, box->id)) << "OK did not close the box";
        answered = box->id;
    }
    ::kill(program.pid(), SIGTERM);
    const auto status = program.waitForEndOfClose(sandbox_, &why);
    ASSERT_TRUE(status) << "the program did not end: " << why;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

// The recorder's Save dialog, over the receiving main window.
TEST_F(UnderAWindowManager, TheRecordersSaveDialogShowsItsFilesAndButtons) {
    sandbox_.dialogsWaitForAPerson = true;
    sandbox_.writeSettings(softRockSettings(true, "DisplayMode=3\r\n"));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "optPwr_click : End")) << "never switched on";
    // The window where it stands once its layout is set; its frame is the window manager's.
    const auto full = screen().find(kSoftRockCaption);
    ASSERT_TRUE(full);
    clickControl(screen(), *full, md::recorderButton(recorder::transport::kRecord, false));
    std::this_thread::sleep_for(1200ms);
    clickControl(screen(), *full, md::recorderButton(recorder::transport::kStop, false));
    // Save is enabled a block after Stop: clicked again, as a user would, until the dialog comes.
    std::optional<WindowOnScreen> dialog;
    for (int i = 0; i < 8 && !dialog; ++i) {
        clickControl(screen(), *full, md::recorderButton(recorder::transport::kSave, false));
        dialog = screen().waitFor(kSaveCaption, 15s);
    }
    ASSERT_TRUE(dialog) << "the Save dialog never showed";
    photographFace(*program, *dialog, "save-dialog");
    EXPECT_TRUE(pressUntilGone(keysym::kEscape, dialog->id)) << "Escape did not close the Save dialog";
}

} // namespace
} // namespace e2e
