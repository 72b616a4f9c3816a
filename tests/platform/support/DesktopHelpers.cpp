#include "DesktopHelpers.h"

#include "LiveSession.h"

#include <QElapsedTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tavelrow::live {

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Tells when the window manager handles requests from its event loop, by
// asking it which frame it would give an unmapped window of our own
// (_NET_REQUEST_FRAME_EXTENTS, answered with _NET_FRAME_EXTENTS).
//
// Owning WM_S0 is not enough: openbox takes the selection and redirects the
// windows' map requests well before its event loop runs, and what arrives in
// between it reads into a queue of its own while starting and then leaves
// there until some later event wakes it. A window shown in that gap stays
// unmapped for good on a display where nothing else happens. Once the
// manager has answered, everything sent before has been handled and later
// requests wake it. The question is asked again now and then, so that a
// question caught in that queue is followed by one that wakes it.
class WindowManagerProbe {
public:
    WindowManagerProbe()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        request_ = internAtom(connection_, "_NET_REQUEST_FRAME_EXTENTS");
        extents_ = internAtom(connection_, "_NET_FRAME_EXTENTS");
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(connection_);
    }

    ~WindowManagerProbe()
    {
        if (window_ != XCB_WINDOW_NONE)
            xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }

    WindowManagerProbe(const WindowManagerProbe &) = delete;
    WindowManagerProbe &operator=(const WindowManagerProbe &) = delete;

    bool answered()
    {
        if (window_ == XCB_WINDOW_NONE || xcb_connection_has_error(connection_))
            return false;
        auto *reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window_, extents_, XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        const bool has = reply && xcb_get_property_value_length(reply) == 16;
        free(reply);
        if (has)
            return true;
        if (!lastAsked_.isValid() || lastAsked_.hasExpired(200)) {
            ask();
            lastAsked_.start();
        }
        return false;
    }

private:
    void ask()
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = request_;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection_);
    }

    xcb_connection_t *connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t request_ = XCB_ATOM_NONE;
    xcb_atom_t extents_ = XCB_ATOM_NONE;
    QElapsedTimer lastAsked_;
};

// How long a helper may take to start on a busy machine.
constexpr int startupTimeoutMs = 30000;

} // namespace

bool selectionOwned(const QByteArray &selection)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(c)) {
        auto *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(selection.size()), selection.constData()), nullptr);
        if (atom) {
            auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom),
                                                        nullptr);
            owned = owner && owner->owner != XCB_NONE;
            free(owner);
            free(atom);
        }
    }
    xcb_disconnect(c);
    return owned;
}

DesktopHelper::DesktopHelper(const QString &program, const QStringList &arguments,
                             const QByteArray &selection, std::function<bool()> answering)
{
    const auto settled = [&] { return selectionOwned(selection) && (!answering || answering()); };
    // One already does the job (for example the harness's own window
    // manager): use that one, once it answers.
    if (selectionOwned(selection)) {
        ready_ = waitUntil(settled, startupTimeoutMs);
        return;
    }
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000))
        return;
    ready_ = waitUntil([&] { return process_.state() == QProcess::NotRunning || settled(); },
                       startupTimeoutMs)
        && process_.state() == QProcess::Running;
}

DesktopHelper::~DesktopHelper()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool DesktopHelper::isRunning() const
{
    return ready_ && (process_.state() == QProcess::Running || process_.program().isEmpty());
}

// A window manager owns WM_S<screen>; a compositing manager _NET_WM_CM_S<screen>.
WindowManager::WindowManager()
    : DesktopHelper("openbox", {"--sm-disable"}, "WM_S0",
                    [probe = std::make_shared<WindowManagerProbe>()] { return probe->answered(); })
{
}

TrayHost::TrayHost()
    : DesktopHelper("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "24"},
                    "_NET_SYSTEM_TRAY_S0")
{
}

CompositingManager::CompositingManager()
    : DesktopHelper("xcompmgr", {}, "_NET_WM_CM_S0")
{
}

} // namespace tavelrow::live
