// Waits until a top-level window with the given title is mapped on the X display of DISPLAY: the proof,
// from outside the program, that it came up to its window. With an empty title it waits only until the
// display takes a connection, so that a program started next finds its server serving.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// xcb hands out replies as malloc'd memory that the caller must release with free, not delete. A
// null reply is harmless to hold.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The 0 is only_if_exists, so the server creates a missing atom instead of answering none;
// XCB_ATOM_NONE comes back when the request itself fails.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
    ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The length 256 counts 4-byte units, so up to 1024 bytes of a title are read, and a longer one
// would not compare equal. The value has no terminator, hence the explicit length. A property the
// window lacks gives an empty string.
std::string Title(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property) {
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr),
        &std::free);
    if (!reply) return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

// Viewable means that the window and its ancestors are mapped; a mapped window inside an unmapped
// one does not count.
bool Mapped(xcb_connection_t *connection, xcb_window_t window) {
    ReplyPtr<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Examines the direct children of the root and compares titles exactly, under either name
// property. A window destroyed during the scan gives null replies, which read as an empty title or
// as not mapped, so the scan just goes on.
bool WindowShown(xcb_connection_t *connection, xcb_window_t root, const std::string &title) {
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr),
                                          &std::free);
    if (!tree) return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const bool named = Title(connection, children[i], netName) == title ||
                           Title(connection, children[i], XCB_ATOM_WM_NAME) == title;
        if (named && Mapped(connection, children[i])) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS (an empty TITLE waits for the display only)\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    // atoi turns text that is not a number into 0, and then the loop below does not run and the
    // exit status is 1.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    bool everConnected = false;
    while (std::chrono::steady_clock::now() < deadline) {
        // Each round connects anew, since the server may not be up yet. xcb_connect returns an
        // object even on failure, so the error check decides and the disconnect below runs in both
        // cases.
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const bool connected = !xcb_connection_has_error(connection);
        everConnected = everConnected || connected;
        // The order of the tests matters: the setup data is read only on a working connection. The
        // first screen's root is the one searched.
        const bool shown = connected && (title.empty() || WindowShown(connection, xcb_setup_roots_iterator(
                                                                                      xcb_get_setup(connection)).data->root,
                                                                                  title));
        xcb_disconnect(connection);
        if (shown) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!everConnected) {
        std::fprintf(stderr, "%s: display %s took no connection within %s s\n", argv[0], std::getenv("DISPLAY"), argv[2]);
    } else {
        std::fprintf(stderr, "%s: no window \"%s\" on display %s within %s s\n", argv[0], argv[1],
                     std::getenv("DISPLAY"), argv[2]);
    }
    return 1;
}
