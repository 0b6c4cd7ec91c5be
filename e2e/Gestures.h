// The user's gestures on the main window, at the places its design headers give, and what the tests read
// back from the program's files: the settings file's sections and the trace's lines.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/EndToEnd.h"
#include "e2e/harness/PowerPicture.h"
#include "mainwindow/MainWindowDesign.h"

namespace e2e {

// A click at the centre of a control's place in the window's client area.
inline void clickControl(Screen& screen, const WindowOnScreen& w, const ui::DesignPath& control,
                         int button = 1) {
    const ui::PixelRect r = control.pixels();
    screen.click(w, r.centreX(), r.centreY(), button);
}

inline void wheelControl(Screen& screen, const WindowOnScreen& w, const ui::DesignPath& control,
                         int notches) {
    const ui::PixelRect r = control.pixels();
    screen.wheel(w, r.centreX(), r.centreY(), notches);
}

// Clicks a control until the file holds the line, as a user clicks again a button that was not yet
// enabled (the recorder enables Save and Load a block after Stop). Each try waits long enough for a click
// that was taken to show, so a taken click is never repeated.
inline bool clickUntilLine(Screen& screen, const WindowOnScreen& w, const ui::PixelRect& control,
                           const std::filesystem::path& file, const std::string& line, int tries = 8) {
    for (int i = 0; i < tries; ++i) {
        screen.click(w, control.centreX(), control.centreY());
        if (waitForLine(file, line, 15s)) return true;
    }
    return false;
}

// Waits within the bound until the window with the caption has the client height.
inline std::optional<WindowOnScreen> waitForHeight(Screen& screen, const std::string& caption, int height,
                                                   std::chrono::milliseconds bound = kBound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        auto w = screen.find(caption);
        if (w && w->height == height) return w;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// Chooses a layout as a user does and waits for the window to take its height. A click that lands while a
// handler pumps events is refused by that handler's re-entry guard; so, as a user would, this chooses the
// layout again, through another layout and back, a bounded number of times.
inline std::optional<WindowOnScreen> chooseLayout(Screen& screen, const std::string& caption,
                                                  WindowOnScreen w, int16_t layout) {
    namespace design = mainwindow::design;
    const auto heightOf = [](int16_t l) { return ui::designPixels(design::clientHeight(l, false)); };
    const int16_t other = layout == design::kLayoutCompact ? design::kLayoutStandard : design::kLayoutCompact;
    for (int attempt = 0; attempt < 4; ++attempt) {
        clickControl(screen, w, design::layoutButton(layout));
        if (auto chosen = waitForHeight(screen, caption, heightOf(layout), 10s)) return chosen;
        clickControl(screen, w, design::layoutButton(other));
        if (auto moved = waitForHeight(screen, caption, heightOf(other), 10s)) w = *moved;
    }
    return std::nullopt;
}

// How many lines of the trace are exactly the line.
inline size_t traceCount(const Sandbox& sandbox, const std::string& line) {
    const auto trace = sandbox.trace();
    return static_cast<size_t>(std::count(trace.begin(), trace.end(), line));
}

// Waits within the bound until the trace holds the line at least n times.
inline bool waitForTraceCount(const Sandbox& sandbox, const std::string& line, size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (traceCount(sandbox, line) < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The lines a gesture's handlers end with, counted before it: a gesture sent while a handler still runs
// lands inside it, where the handler's re-entry guard refuses it (the button in force is shown again) or the
// rest of the handler undoes what it did.
class HandlersEnd {
public:
    HandlersEnd(const Sandbox& sandbox, std::vector<std::string> ends)
        : sandbox_(sandbox), ends_(std::move(ends)) {
        for (const std::string& end : ends_)
            before_.push_back(traceCount(sandbox_, end));
    }
    // Whether the trace came to hold each line once more within the bound.
    bool waited() const {
        bool all = true;
        for (size_t i = 0; i < ends_.size(); ++i)
            all = waitForTraceCount(sandbox_, ends_[i], before_[i] + 1) && all;
        return all;
    }

private:
    const Sandbox& sandbox_;
    std::vector<std::string> ends_;
    std::vector<size_t> before_;
};

// A preset's press and release each apply it, and a release that comes while the press's handler runs is
// refused inside it, its line written first: both lines, then, mean both handlers have returned.
inline const std::vector<std::string> kPresetEnds{"optPreset_MouseDown : End", "optPreset_MouseUp : End"};

// A click on a control, waited for until the program has handled it.
inline bool clickUntilHandled(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox,
                              const ui::DesignPath& control, std::vector<std::string> ends, int button = 1) {
    const HandlersEnd handled(sandbox, std::move(ends));
    clickControl(screen, w, control, button);
    return handled.waited();
}

// A power button's click, waited for until the program has handled it.
inline bool clickPower(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox, int button) {
    return clickUntilHandled(screen, w, sandbox, mainwindow::design::powerButton(button),
                             {"optPwr_click : End"});
}

// A preset's click, waited for until the program has handled it; Shift held by the caller stores the preset.
inline bool clickPreset(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox,
                        const ui::DesignPath& preset, int button = 1) {
    return clickUntilHandled(screen, w, sandbox, preset, kPresetEnds, button);
}

// A sub-band's click, waited for until the program has tuned to it.
inline bool clickSubBand(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox,
                         const ui::DesignPath& subBand) {
    return clickUntilHandled(screen, w, sandbox, subBand, {"optSubBand_MouseDown : End"});
}

// A mode button's click, waited for until the program has changed to the mode. The mode in force has no
// handler to run, so its click never ends with a line, nor does a click the handler's re-entry guard refuses.
inline bool clickMode(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox, int mode) {
    return clickUntilHandled(screen, w, sandbox, mainwindow::design::modeButton(mode),
                             {"optMode_Click : End"});
}

// Notches of the wheel over a control, each waited for until the program has handled it: a notch that comes
// while the one before is still handled is passed on uncounted.
inline bool wheelUntilHandled(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox,
                              const ui::DesignPath& control, int notches) {
    bool handled = true;
    for (int i = 0; i < std::abs(notches); ++i) {
        const HandlersEnd notch(sandbox, {"WheelHookProc : End"});
        wheelControl(screen, w, control, notches > 0 ? 1 : -1);
        handled = notch.waited() && handled;
    }
    return handled;
}

// How long a gesture (a click, a notch of the wheel) keeps the user waiting until the window answers: on
// the wall clock, and the part the program held the user (HeldTime); nullopt when it does not answer
// within the bound.
template <class Gesture>
std::optional<HeldTime::Times> answerTo(Screen& screen, const WindowOnScreen& w, pid_t program,
                                        Gesture gesture) {
    const HeldTime held(program);
    gesture();
    if (!screen.answerTime(w, kBound)) return std::nullopt;
    return held.untilNow();
}

// The same run's baseline for the window's answers, measured before what a test checks: the longest the
// program held three clicks on a control whose click changes nothing the test watches.
inline std::chrono::milliseconds answerBaseline(Screen& screen, const WindowOnScreen& w, pid_t program,
                                                const ui::DesignPath& control) {
    std::chrono::milliseconds longest{0};
    for (int i = 0; i < 3; ++i) {
        const auto answered = answerTo(screen, w, program, [&] { clickControl(screen, w, control); });
        EXPECT_TRUE(answered) << "the window does not answer a click";
        longest = std::max(longest, answered ? answered->held : kBound);
        std::this_thread::sleep_for(200ms);
    }
    return longest;
}

// What an answer the program held may take beyond the baseline: its goal on a quiet machine, half a
// second, and as much again for what a loaded machine still puts into the held time (the X server's and the
// harness's own waits for a core, a thread of the program's that the window waits for). At load 55-80 clicks
// on the power buttons, stalled server or not, were held at most 0.35 s beyond the baseline, while their
// wall-clock answers took up to 30 s; a window that waits seconds on a server that does not answer is held
// those seconds and fails.
inline constexpr std::chrono::milliseconds kAnswerMargin = 1s;

// The keys and values of one section of a settings file (section and key names as written).
inline std::map<std::string, std::string> iniSection(const std::filesystem::path& file,
                                                     const std::string& section) {
    std::map<std::string, std::string> keys;
    std::istringstream in(readFile(file));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// "&Close", clicked again while the program has not taken it (a click that lands while a handler pumps
// events is refused by that handler's re-entry guard), then the close waited for as long as the program
// makes progress: the status it ended with, nullopt with the reason when it stalled or went on too long.
inline std::optional<int> closeProgram(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox,
                                       Program& program, std::string* why) {
    const std::string taken = "optPwr_click : Start Arg=" + std::to_string(mainwindow::design::kPowerClose);
    const size_t before = traceCount(sandbox, taken);
    const auto giveUp = std::chrono::steady_clock::now() + kCloseCeiling;
    do {
        clickControl(screen, w, mainwindow::design::powerButton(mainwindow::design::kPowerClose));
        for (int i = 0; i < 100 && traceCount(sandbox, taken) == before && program.running(); ++i)
            std::this_thread::sleep_for(50ms);
    } while (traceCount(sandbox, taken) == before && program.running() &&
             std::chrono::steady_clock::now() < giveUp);
    return program.waitForEndOfClose(sandbox, why);
}

// "Off", then "&Close", as closeProgram.
inline std::optional<int> offAndClose(Screen& screen, const WindowOnScreen& w, const Sandbox& sandbox,
                                      Program& program, std::string* why) {
    EXPECT_TRUE(clickPower(screen, w, sandbox, mainwindow::design::kPowerOff));
    return closeProgram(screen, w, sandbox, program, why);
}

} // namespace e2e
