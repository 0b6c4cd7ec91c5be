// The X server reached over XCB: windows by their caption, XTEST input and pictures of a window.
#include "e2e/harness/Screen.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

#include <xcb/xtest.h>

#include "e2e/harness/Servers.h"

namespace e2e {

namespace {

// XCB hands back replies the library allocated with malloc; this owner frees each one with
// std::free when it leaves scope.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A failed request gives a null reply, and the Reply made from it tests false, so every caller
// checks it before reading a field.
template <class T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// Passes 0 for only_if_exists, so the server creates the atom when it has none by that name. A
// failed round trip yields XCB_ATOM_NONE rather than throwing. Each call waits for the server's
// answer.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window's caption, UTF-8 where it gives one; nothing when it has none.
Reply<xcb_get_property_reply_t> caption(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                                        xcb_atom_t utf8) {
    // Asks for at most 256 units of 32 bits (1024 bytes) of _NET_WM_NAME of type UTF8_STRING; a
    // longer caption comes back cut to that length.
    auto name =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmName, utf8, 0, 256), nullptr));
    // A window without the UTF-8 name, or with one of another type (the server then returns no
    // value), falls back to WM_NAME of any type.
    if (!name || xcb_get_property_value_length(name.get()) == 0)
        name = reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    // An empty legacy name is dropped as well, so callers see a null reply for "no caption" and
    // never an empty one.
    if (name && xcb_get_property_value_length(name.get()) == 0) name.reset();
    return name;
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// A connection of its own, for a conversation whose events must not mix with the screen's. A loaded server
// may refuse one or break it off; that is the harness's failure, never the program's answer, so it is
// asked for again until the deadline.
Connection ownConnection(const std::string& display, std::chrono::steady_clock::time_point deadline) {
    // Tries again every 50 ms. The deadline is looked at only after a failed attempt, so one
    // attempt is always made, even when the deadline has already passed.
    for (;;) {
        Connection c(xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
        // xcb_connect does not return null on failure; only the error flag shows it. The deleter
        // disconnects a failed connection as well.
        if (!xcb_connection_has_error(c.get())) return c;
        if (std::chrono::steady_clock::now() > deadline)
            throw HarnessError("no connection of its own to the X server " + display);
        std::this_thread::sleep_for(50ms);
    }
}

// A window no one sees, for the server to address what it sends the connection.
xcb_window_t unseenWindow(xcb_connection_t* c, xcb_window_t root) {
    // A 1×1 input-only window under the root, never mapped. It ends with the connection that made
    // it.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

} // namespace

// Counts distinct RGB values with the top byte ignored, and stops once limit is reached. A picture
// of ten colours with limit 3 gives 3. With a limit of 0 or less, a nonempty picture still gives
// 1, because the first pixel is inserted before the check.
int Picture::colours(int limit) const {
    std::set<uint32_t> seen;
    for (const uint32_t p : pixels) {
        seen.insert(p & 0xFFFFFF);
        if (static_cast<int>(seen.size()) >= limit) break;
    }
    return static_cast<int>(seen.size());
}

// Copies the pixels row by row, width values a row, which is the layout capture fills. The result
// is QImage's answer from saving the file.
bool Picture::savePng(const std::string& path) const {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(y) * width, width,
                    reinterpret_cast<uint32_t*>(image.scanLine(y)));
    return image.save(QString::fromStdString(path), "PNG");
}

// The member initializer connects before the body looks at the error flag. A constructor that
// throws gets no destructor call, so the body disconnects before throwing.
Screen::Screen(const std::string& display) : display_(display), c_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(c_)) {
        xcb_disconnect(c_);
        throw HarnessError("cannot connect to the X server " + display);
    }
    // Only the first screen's root window is used, by this and by every later query.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    netWmName_ = atom(c_, "_NET_WM_NAME");
    utf8_ = atom(c_, "UTF8_STRING");
    wmProtocols_ = atom(c_, "WM_PROTOCOLS");
    wmDeleteWindow_ = atom(c_, "WM_DELETE_WINDOW");
    wmState_ = atom(c_, "WM_STATE");
    // Every fake input below needs XTEST; a reply to the version query shows that the server has
    // the extension.
    auto version = reply(xcb_test_get_version_reply(c_, xcb_test_get_version(c_, 2, 2), nullptr));
    if (!version) throw HarnessError("the X server has no XTEST extension");
}

Screen::~Screen() {
    xcb_disconnect(c_);
}

// Ordinary top-level windows, the kind a window manager may frame.
std::vector<WindowOnScreen> Screen::windows() {
    return topLevels(false);
}

// Override-redirect top-level windows such as menus and tooltips, which a window manager leaves
// unframed.
std::vector<WindowOnScreen> Screen::popups() {
    return topLevels(true);
}

// Walks only the root's direct children. The X server lists them in stacking order, bottom first,
// so the lowest window comes first. Each child costs several round trips.
std::vector<WindowOnScreen> Screen::topLevels(bool popups) {
    std::vector<WindowOnScreen> found;
    auto tree = reply(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
    if (!tree) return found;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < n; ++i) {
        auto attributes =
            reply(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, kids[i]), nullptr));
        // A window that is not viewable is skipped, as is one whose override-redirect flag does
        // not match the kind asked for.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            (attributes->override_redirect != 0) != popups)
            continue;
        xcb_window_t id = kids[i];
        auto name = caption(c_, id, netWmName_, utf8_);
        // Under a window manager the root holds its frames, each with the client inside.
        if (!name && !popups)
            if (const xcb_window_t client = clientIn(id)) {
                id = client;
                name = caption(c_, id, netWmName_, utf8_);
            }
        // Size and place are read from the client when one was found inside a frame.
        // translate_coordinates gives the window's origin in root coordinates, which move and
        // capture add their offsets to.
        auto geometry = reply(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr));
        auto place = reply(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, id, root_, 0, 0), nullptr));
        // A window that went away between the tree query and these requests gives no reply and is
        // left out.
        if (!geometry || !place) continue;
        WindowOnScreen w;
        w.id = id;
        w.x = place->dst_x;
        w.y = place->dst_y;
        w.width = geometry->width;
        w.height = geometry->height;
        // A window without a caption is still listed, with an empty caption.
        if (name)
            w.caption.assign(static_cast<const char*>(xcb_get_property_value(name.get())),
                             static_cast<size_t>(xcb_get_property_value_length(name.get())));
        found.push_back(std::move(w));
    }
    return found;
}

// A window manager puts WM_STATE on the windows it manages. Asking for length 0 fetches only the
// property's type, which is NONE when the property is absent.
bool Screen::managed(xcb_window_t window) {
    auto state = reply(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, wmState_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return state && state->type != XCB_ATOM_NONE;
}

// Depth-first, returns the first managed window at or below the frame, or XCB_WINDOW_NONE (0),
// which the caller's if reads as false. With no window manager nothing is managed, so a frame's
// caption stays empty.
xcb_window_t Screen::clientIn(xcb_window_t frame) {
    if (managed(frame)) return frame;
    auto tree = reply(xcb_query_tree_reply(c_, xcb_query_tree(c_, frame), nullptr));
    if (!tree) return XCB_WINDOW_NONE;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (const xcb_window_t client = clientIn(kids[i])) return client;
    return XCB_WINDOW_NONE;
}

// Returns the first whole, exact caption match, lowest window first; popups are not searched.
std::optional<WindowOnScreen> Screen::find(const std::string& caption) {
    for (auto& w : windows())
        if (w.caption == caption) return w;
    return std::nullopt;
}

// Looks every 10 ms. A last look happens before the deadline test, so a zero bound still looks
// once.
std::optional<WindowOnScreen> Screen::waitFor(const std::string& caption, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (auto w = find(caption)) return w;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

// True at once when no window has the caption.
bool Screen::waitGone(const std::string& caption, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (find(caption)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

void Screen::raise(const WindowOnScreen& w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    // sync returns only after the server has handled the restack request.
    xcb_configure_window(c_, w.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    sync();
}

// Sends the WM_DELETE_WINDOW message, as a window manager's close button does. With no event mask
// it goes only to the client that made the window. Nothing here waits for the window to go; the
// program may ask a question instead.
void Screen::closeBox(const WindowOnScreen& w) {
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w.id;
    message.type = wmProtocols_;
    message.data.data32[0] = wmDeleteWindow_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c_, 0, w.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    sync();
}

void Screen::move(const WindowOnScreen& w, int x, int y) {
    // x and y are offsets inside the window, added to its root origin and cast to 16 bits.
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(w.x + x),
                        static_cast<int16_t>(w.y + y), 0);
    sync();
}

void Screen::buttonDown(int button) {
    // With no window and zero coordinates, the press happens wherever the pointer already is.
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    sync();
}

void Screen::buttonUp(int button) {
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
    sync();
}

void Screen::click(const WindowOnScreen& w, int x, int y, int button) {
    move(w, x, y);
    // The toolkit sees the pointer arrive before the press, as it would from a hand.
    std::this_thread::sleep_for(30ms);
    buttonDown(button);
    std::this_thread::sleep_for(30ms);
    buttonUp(button);
}

void Screen::wheel(const WindowOnScreen& w, int x, int y, int notches) {
    move(w, x, y);
    std::this_thread::sleep_for(30ms);
    // X delivers wheel turns as button presses: 4 for up, 5 for down. Positive notches turn up,
    // and zero notches only moves the pointer.
    const int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        buttonDown(button);
        buttonUp(button);
        std::this_thread::sleep_for(30ms);
    }
}

// Fetches the whole keyboard map on every call and returns the first keycode that has the keysym
// in any column. It throws when no key carries that keysym.
xcb_keycode_t Screen::keycode(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const uint8_t first = setup->min_keycode;
    // With the usual range of 8 to 255 this is 248 keycodes, which fits in a byte.
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    auto map = reply(xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, first, count), nullptr));
    if (!map) throw HarnessError("no keyboard mapping");
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < per; ++j)
            if (syms[k * per + j] == keysym) return static_cast<xcb_keycode_t>(first + k);
    throw HarnessError("no key for keysym " + std::to_string(keysym));
}

void Screen::keyDown(uint32_t keysym) {
    xcb_test_fake_input(c_, XCB_KEY_PRESS, keycode(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void Screen::keyUp(uint32_t keysym) {
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, keycode(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void Screen::key(uint32_t keysym, bool shift) {
    if (shift) keyDown(keysym::kShiftL);
    keyDown(keysym);
    keyUp(keysym);
    if (shift) keyUp(keysym::kShiftL);
}

Picture Screen::capture(const WindowOnScreen& w) {
    return capture(w, 0, 0, w.width, w.height);
}

// The rectangle is given inside the window and read from the root at the window's origin plus x
// and y. A plane mask of all ones reads every plane.
Picture Screen::capture(const WindowOnScreen& w, int x, int y, int width, int height) {
    Picture p;
    // From the root, so that what another window covers shows as a person would see it.
    auto image = reply(
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(w.x + x),
                                          static_cast<int16_t>(w.y + y), static_cast<uint16_t>(width),
                                          static_cast<uint16_t>(height), ~0u),
                            nullptr));
    if (!image) throw HarnessError("cannot read the picture of \"" + w.caption + "\"");
    const size_t n = static_cast<size_t>(width) * height;
    // Demands at least 4 bytes a pixel. A server at 16 bits a pixel returns half that and fails
    // here.
    if (static_cast<size_t>(xcb_get_image_data_length(image.get())) < n * 4)
        throw HarnessError("the server's picture is not 32 bits a pixel");
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    p.width = width;
    p.height = height;
    p.pixels.assign(data, data + n);
    // Clears the top byte so that pictures compare by colour alone.
    for (auto& px : p.pixels)
        px &= 0xFFFFFF;
    return p;
}

// Captures back to back for the span. Each capture that differs from the one before counts as a
// change. The result is changes a second, then pictures a second; for example, 1 + 90 captures
// with 60 changes over 3 s give 20 and about 30.3. The first capture can never be a change.
Screen::ChangeRate Screen::changeRate(const WindowOnScreen& w, int x, int y, int width, int height,
                                      std::chrono::milliseconds span) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Picture last = capture(w, x, y, width, height);
    int64_t pictures = 1, changes = 0;
    while (Clock::now() - start < span) {
        Picture next = capture(w, x, y, width, height);
        ++pictures;
        if (next.pixels != last.pixels) ++changes;
        last = std::move(next);
    }
    // Measured after the loop, so it is a little over span, and never zero even for a zero span.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {static_cast<double>(changes) / seconds, static_cast<double>(pictures) / seconds};
}

// A round trip: once its reply comes, the server has handled every earlier request on this
// connection. Whether the program has handled the input yet is not known.
void Screen::sync() {
    auto r = reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    (void)r;
}

// Times the program's event loop through the drag-and-drop protocol. The measured time runs from
// sending XdndEnter and XdndPosition to the window until its XdndStatus reply comes back. The
// result is nullopt when no reply came within the bound.
std::optional<std::chrono::milliseconds> Screen::answerTime(const WindowOnScreen& w,
                                                            std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    // The input sent so far reaches the program's queue before the question does.
    sync();
    const auto deadline = Clock::now() + bound;
    for (;;) {
        // A drag of the drag-and-drop protocol comes over the window: its program answers the drag's
        // position from its event loop, and the drag leaves again without a drop.
        const Connection c = ownConnection(display_, deadline);
        const xcb_window_t source = unseenWindow(c.get(), root_);
        const auto send = [&](const char* type, std::array<uint32_t, 5> data) {
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = w.id;
            m.type = atom(c.get(), type);
            std::copy(data.begin(), data.end(), m.data.data32);
            xcb_send_event(c.get(), 0, w.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        };
        constexpr uint32_t kVersion = 5;
        // XdndPosition packs root coordinates as x in the high 16 bits and y in the low 16 bits, 2
        // pixels in from the window's corner. A window at 100,50 gives (102 << 16) | 52.
        const uint32_t inside = (static_cast<uint32_t>(w.x + 2) << 16) | static_cast<uint32_t>(w.y + 2);
        const xcb_atom_t status = atom(c.get(), "XdndStatus");
        const auto sent = Clock::now();
        // Enter names the source window, carries protocol version 5 in the top byte, and offers a
        // single type, text/plain.
        send("XdndEnter", {source, kVersion << 24, atom(c.get(), "text/plain"), 0, 0});
        send("XdndPosition", {source, 0, inside, XCB_CURRENT_TIME, atom(c.get(), "XdndActionCopy")});
        xcb_flush(c.get());
        std::optional<std::chrono::milliseconds> answered;
        while (!answered && Clock::now() - sent < bound && !xcb_connection_has_error(c.get())) {
            while (auto e = reply(xcb_poll_for_event(c.get()))) {
                // The mask clears the bit X sets on events sent by another client, so the type
                // compares as is.
                if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    reinterpret_cast<const xcb_client_message_event_t*>(e.get())->type == status)
                    answered = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
            }
            if (!answered) std::this_thread::sleep_for(1ms);
        }
        // A connection broken off before the answer asks again: its silence is not the program's.
        if (!answered && xcb_connection_has_error(c.get())) {
            // Asks again on a new connection while the deadline has not passed.
            if (Clock::now() < deadline) continue;
            throw HarnessError("the connection to the X server broke off before the window answered");
        }
        // Leave ends the drag without a drop, so the program lets go of it. It is sent whether or
        // not an answer came.
        send("XdndLeave", {source, 0, 0, 0, 0});
        xcb_flush(c.get());
        return answered;
    }
}

// Asks the CLIPBOARD owner to convert its text to UTF8_STRING and store it in a property on a
// window of this connection. The result is the text, or nullopt when none came by the deadline.
std::optional<std::string> Screen::clipboardText(std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    sync();
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const Connection c = ownConnection(display_, deadline);
        // The owner puts the text in a property of a window of the asker's.
        const xcb_window_t window = unseenWindow(c.get(), root_);
        const xcb_atom_t utf8 = atom(c.get(), "UTF8_STRING");
        // A property name of the harness's own, so only the answer to this request writes it.
        const xcb_atom_t property = atom(c.get(), "NERIX_E2E_CLIPBOARD");
        const xcb_atom_t clipboard = atom(c.get(), "CLIPBOARD");
        const auto ask = [&] {
            xcb_convert_selection(c.get(), window, clipboard, utf8, property, XCB_CURRENT_TIME);
            xcb_flush(c.get());
        };
        ask();
        while (Clock::now() < deadline && !xcb_connection_has_error(c.get())) {
            while (auto e = reply(xcb_poll_for_event(c.get()))) {
                if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
                const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e.get());
                // No owner yet, or one that gave nothing: asked again until the bound.
                if (n->property == XCB_ATOM_NONE) {
                    // Tries again every 20 ms.
                    std::this_thread::sleep_for(20ms);
                    ask();
                    continue;
                }
                auto value = reply(xcb_get_property_reply(
                    c.get(), xcb_get_property(c.get(), 1, window, property, utf8, 0, 1u << 20), nullptr));
                // A failed read goes back to waiting for events until the deadline, then ends in
                // nullopt.
                if (!value) break;
                const auto* text = static_cast<const char*>(xcb_get_property_value(value.get()));
                return std::string(text, static_cast<size_t>(xcb_get_property_value_length(value.get())));
            }
            std::this_thread::sleep_for(1ms);
        }
        // A connection broken off before the text came asks again: its silence is not the owner's.
        if (!xcb_connection_has_error(c.get())) return std::nullopt;
        // A broken connection before the deadline loops to a new one; past the deadline it throws.
        if (Clock::now() >= deadline)
            throw HarnessError("the connection to the X server broke off before the clipboard's text came");
    }
}

} // namespace e2e
