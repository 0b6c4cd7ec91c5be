// The X server as a user and a camera see it: top-level windows found by their caption, input through
// XTEST at positions in a window, and pictures of a window taken from the server.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace e2e {

struct WindowOnScreen {
    xcb_window_t id = 0;
    int x = 0, y = 0; // the client area's corner on the root window
    int width = 0, height = 0;
    std::string caption;
};

// A picture taken from the server, 0xRRGGBB per pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // How many colours it holds, counted up to the limit.
    int colours(int limit = 64) const;
    bool savePng(const std::string& path) const;
};

class Screen {
public:
    explicit Screen(const std::string& display);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The viewable top-level windows, in stacking order (topmost last); under a window manager, the
    // clients in its frames.
    std::vector<WindowOnScreen> windows();
    // The viewable popups (tool tips, menus and the like, which no window manager would frame), in
    // stacking order.
    std::vector<WindowOnScreen> popups();
    std::optional<WindowOnScreen> find(const std::string& caption);
    // Waits, within the bound, for a viewable top-level window with that caption.
    std::optional<WindowOnScreen> waitFor(const std::string& caption, std::chrono::milliseconds bound);
    // Waits until no viewable top-level window carries the caption.
    bool waitGone(const std::string& caption, std::chrono::milliseconds bound);

    // Input at a point of a window's client area, in pixels.
    void move(const WindowOnScreen& w, int x, int y);
    void click(const WindowOnScreen& w, int x, int y, int button = 1);
    void wheel(const WindowOnScreen& w, int x, int y, int notches); // positive: away from the user
    // A key by its keysym, with Shift held when asked.
    void key(uint32_t keysym, bool shift = false);
    void buttonDown(int button);
    void buttonUp(int button);
    void keyDown(uint32_t keysym);
    void keyUp(uint32_t keysym);

    // Brings the window above the others, as a window manager does when the user clicks it.
    void raise(const WindowOnScreen& w);
    // Asks the window to close, as a window manager does when the user clicks its close box.
    void closeBox(const WindowOnScreen& w);

    Picture capture(const WindowOnScreen& w);
    // Part of a window's client area, in pixels.
    Picture capture(const WindowOnScreen& w, int x, int y, int width, int height);
    // How often a part of a window changes, as a camera sees it: pictures taken as fast as the server
    // gives them for the span, each compared with the one before.
    struct ChangeRate {
        double changesPerSecond = 0;
        double picturesPerSecond = 0;
    };
    ChangeRate changeRate(const WindowOnScreen& w, int x, int y, int width, int height,
                          std::chrono::milliseconds span);
    // Waits until the server has handled every request sent.
    void sync();
    // How long the window's program takes to answer a question from its event loop, asked after every
    // input sent before it: the wait a user feels after that input. Nothing when it does not answer within
    // the bound. The question goes over a connection of its own, asked for again while the server refuses
    // it or breaks it off: a HarnessError when none holds within the bound.
    std::optional<std::chrono::milliseconds> answerTime(const WindowOnScreen& w,
                                                        std::chrono::milliseconds bound);
    // The text on the clipboard (what a program copied there), asked of its owner as a paste does;
    // nothing when no owner gives it within the bound. Asked over a connection of its own, as answerTime.
    std::optional<std::string> clipboardText(std::chrono::milliseconds bound);

private:
    xcb_keycode_t keycode(uint32_t keysym);
    std::vector<WindowOnScreen> topLevels(bool popups);
    // Whether a window manager has marked the window as its client (WM_STATE).
    bool managed(xcb_window_t window);
    // The client a manager's frame holds; none when no window under it is a client.
    xcb_window_t clientIn(xcb_window_t frame);

    std::string display_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = 0, utf8_ = 0, wmProtocols_ = 0, wmDeleteWindow_ = 0, wmState_ = 0;
};

// Keysyms the tests press.
namespace keysym {
inline constexpr uint32_t kShiftL = 0xffe1, kReturn = 0xff0d, kEscape = 0xff1b, kTab = 0xff09;
inline constexpr uint32_t kUp = 0xff52, kRight = 0xff53, kDown = 0xff54, kControlL = 0xffe3;
} // namespace keysym

} // namespace e2e
