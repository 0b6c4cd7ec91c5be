// The top-level windows of an X server, the polite close request (WM_DELETE_WINDOW) and the window
// states a window manager keeps, over xcb.
#include "platform/process/X11WindowSystem.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/runtime/Text.h"

namespace process {

namespace {

template <class Reply> struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// Under a window manager the client window sits inside a frame; this deep is more than any manager uses.
constexpr int kFrameDepth = 4;

std::string localHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

class X11Session final : public WindowSession {
public:
    explicit X11Session(xcb_connection_t* connection) : connection_(connection) {
        wmState_ = intern("WM_STATE");
        netWmPid_ = intern("_NET_WM_PID");
        wmProtocols_ = intern("WM_PROTOCOLS");
        wmDeleteWindow_ = intern("WM_DELETE_WINDOW");
        wmChangeState_ = intern("WM_CHANGE_STATE");
        wmSelection_ = intern("WM_S0");
    }

    ~X11Session() override {
        // A round trip makes sure the server has taken every request before we hang up; it waits for the
        // server only, never for the clients we wrote to.
        ReplyPtr<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        xcb_disconnect(connection_);
    }

    // Each step asks about all its windows before it reads the first answer: a few round trips in all,
    // where one window at a time made a listing take seconds of a busy server's time.
    std::vector<TopLevelWindow> topLevelWindows() override {
        std::vector<xcb_window_t> tops;
        for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem;
             xcb_screen_next(&screens)) {
            for (const xcb_window_t child : children(screens.data->root))
                tops.push_back(child);
        }
        std::vector<std::vector<xcb_window_t>> clients = clientWindows(tops);
        std::vector<xcb_window_t> described;
        for (size_t i = 0; i < tops.size(); ++i) {
            // Without a window manager (or for a withdrawn window) the root's child is the client.
            if (clients[i].empty()) clients[i].push_back(tops[i]);
            described.insert(described.end(), clients[i].begin(), clients[i].end());
        }
        std::vector<TopLevelWindow> windows = describe(described);
        // A broken connection answers nothing, which must not read as a server without windows.
        if (xcb_connection_has_error(connection_)) throw std::runtime_error("the window server went away");
        return windows;
    }

    void requestClose(WindowId window) override {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = wmProtocols_;
        event.data.data32[0] = wmDeleteWindow_;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // Sent whether or not the window lists the protocol: one that does not know it ignores it.
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    void iconify(WindowId window) override {
        const xcb_window_t root = rootOf(window);
        if (root == XCB_WINDOW_NONE) return;
        if (!windowManagerRuns()) {
            xcb_unmap_window(connection_, window);
            xcb_flush(connection_);
            return;
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = wmChangeState_;
        event.data.data32[0] = kIconicState;
        sendToManager(root, &event);
    }

    void withdraw(WindowId window) override {
        const xcb_window_t root = rootOf(window);
        if (root == XCB_WINDOW_NONE) return;
        xcb_unmap_window(connection_, window);
        // The unmap alone would not tell the manager of a client that is already an icon.
        xcb_unmap_notify_event_t event{};
        event.response_type = XCB_UNMAP_NOTIFY;
        event.event = root;
        event.window = window;
        sendToManager(root, &event);
    }

private:
    static constexpr uint32_t kIconicState = 3;

    // The server takes 32 bytes of every event sent, longer than some event structures.
    template <class Event> void sendToManager(xcb_window_t root, const Event* event) {
        static_assert(sizeof(Event) <= 32);
        char wire[32] = {};
        std::memcpy(wire, event, sizeof(Event));
        xcb_send_event(connection_, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, wire);
        xcb_flush(connection_);
    }

    // A window manager holds the first screen's manager selection.
    bool windowManagerRuns() {
        const ReplyPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, wmSelection_), nullptr));
        return owner && owner->owner != XCB_WINDOW_NONE;
    }

    xcb_window_t rootOf(xcb_window_t window) {
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        return tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
    }

    xcb_atom_t intern(std::string_view name) {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<xcb_window_t> children(xcb_window_t window) {
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) return {};
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        return {first, first + xcb_query_tree_children_length(tree.get())};
    }

    // For each top-level window, the windows the window manager marked as clients (WM_STATE): the window
    // itself, or, as a frame may hold its client a few levels down, those found breadth first below it.
    std::vector<std::vector<xcb_window_t>> clientWindows(const std::vector<xcb_window_t>& tops) {
        std::vector<std::vector<xcb_window_t>> clients(tops.size());
        struct Place {
            size_t top;
            xcb_window_t window;
        };
        std::vector<Place> level;
        for (size_t i = 0; i < tops.size(); ++i)
            level.push_back({i, tops[i]});
        for (int depth = 0; !level.empty(); ++depth) {
            std::vector<xcb_get_property_cookie_t> states;
            for (const Place& p : level)
                states.push_back(
                    xcb_get_property(connection_, 0, p.window, wmState_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            std::vector<Place> below;
            for (size_t k = 0; k < level.size(); ++k) {
                const ReplyPtr<xcb_get_property_reply_t> state(
                    xcb_get_property_reply(connection_, states[k], nullptr));
                if (state && state->type != XCB_ATOM_NONE) {
                    clients[level[k].top].push_back(level[k].window);
                } else if (depth < kFrameDepth) {
                    below.push_back(level[k]);
                }
            }
            std::vector<xcb_query_tree_cookie_t> trees;
            for (const Place& p : below)
                trees.push_back(xcb_query_tree(connection_, p.window));
            std::vector<Place> next;
            for (size_t k = 0; k < below.size(); ++k) {
                const ReplyPtr<xcb_query_tree_reply_t> tree(
                    xcb_query_tree_reply(connection_, trees[k], nullptr));
                if (!tree) continue; // gone meanwhile
                const xcb_window_t* first = xcb_query_tree_children(tree.get());
                for (int c = 0; c < xcb_query_tree_children_length(tree.get()); ++c)
                    next.push_back({below[k].top, first[c]});
            }
            level = std::move(next);
        }
        return clients;
    }

    std::vector<TopLevelWindow> describe(const std::vector<xcb_window_t>& windows) {
        struct Asked {
            xcb_get_property_cookie_t pid, machine, transientFor;
            xcb_get_window_attributes_cookie_t attributes;
        };
        std::vector<Asked> asked;
        for (const xcb_window_t w : windows) {
            asked.push_back(
                {xcb_get_property(connection_, 0, w, netWmPid_, XCB_ATOM_CARDINAL, 0, 1),
                 xcb_get_property(connection_, 0, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                  64),
                 xcb_get_property(connection_, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                 xcb_get_window_attributes(connection_, w)});
        }
        std::vector<TopLevelWindow> described;
        for (size_t k = 0; k < windows.size(); ++k) {
            // Errors come back as null replies: a window may go away while we look at it.
            const ReplyPtr<xcb_get_property_reply_t> pid(
                xcb_get_property_reply(connection_, asked[k].pid, nullptr));
            const ReplyPtr<xcb_get_property_reply_t> machine(
                xcb_get_property_reply(connection_, asked[k].machine, nullptr));
            const ReplyPtr<xcb_get_property_reply_t> transientFor(
                xcb_get_property_reply(connection_, asked[k].transientFor, nullptr));
            const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection_, asked[k].attributes, nullptr));
            if (!pid || !machine || !transientFor || !attributes) continue; // gone meanwhile

            TopLevelWindow result{.id = windows[k]};
            result.shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            if (pid->format == 32 && xcb_get_property_value_length(pid.get()) == 4) {
                uint32_t value = 0;
                std::memcpy(&value, xcb_get_property_value(pid.get()), sizeof value);
                // A pid from another machine on the same display names nothing here.
                if (value <= INT32_MAX && isLocal(*machine)) result.pid = static_cast<Pid>(value);
            }
            if (transientFor->format == 32 && xcb_get_property_value_length(transientFor.get()) == 4) {
                xcb_window_t owner = XCB_WINDOW_NONE;
                std::memcpy(&owner, xcb_get_property_value(transientFor.get()), sizeof owner);
                result.owned = owner != XCB_WINDOW_NONE;
            }
            described.push_back(result);
        }
        return described;
    }

    bool isLocal(const xcb_get_property_reply_t& machine) {
        if (machine.type == XCB_ATOM_NONE || machine.format != 8) return true; // not said: ours
        const std::string_view name(static_cast<const char*>(xcb_get_property_value(&machine)),
                                    static_cast<size_t>(xcb_get_property_value_length(&machine)));
        return runtime::equalsNoCase(name.substr(0, name.find('\0')), hostName_);
    }

    xcb_connection_t* connection_;
    std::string hostName_ = localHostName();
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t netWmPid_ = XCB_ATOM_NONE;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
    xcb_atom_t wmChangeState_ = XCB_ATOM_NONE;
    xcb_atom_t wmSelection_ = XCB_ATOM_NONE;
};

} // namespace

X11WindowSystem::X11WindowSystem(std::string displayName) : displayName_(std::move(displayName)) {}

std::unique_ptr<WindowSession> X11WindowSystem::open() {
    xcb_connection_t* connection =
        xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11Session>(connection);
}

} // namespace process
