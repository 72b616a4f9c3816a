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
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_request = internAtom(m_connection, "_NET_REQUEST_FRAME_EXTENTS");
        m_extents = internAtom(m_connection, "_NET_FRAME_EXTENTS");
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(m_connection);
    }

    ~WindowManagerProbe()
    {
        if (m_window != XCB_WINDOW_NONE)
            xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }

    WindowManagerProbe(const WindowManagerProbe &) = delete;
    WindowManagerProbe &operator=(const WindowManagerProbe &) = delete;

    bool answered()
    {
        if (m_window == XCB_WINDOW_NONE || xcb_connection_has_error(m_connection))
            return false;
        auto *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_window, m_extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        const bool has = reply && xcb_get_property_value_length(reply) == 16;
        free(reply);
        if (has)
            return true;
        if (!m_lastAsked.isValid() || m_lastAsked.hasExpired(200)) {
            ask();
            m_lastAsked.start();
        }
        return false;
    }

private:
    void ask()
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_window;
        message.type = m_request;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_request = XCB_ATOM_NONE;
    xcb_atom_t m_extents = XCB_ATOM_NONE;
    QElapsedTimer m_lastAsked;
};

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
    : m_selection(selection)
{
    const auto settled = [&] { return selectionOwned(selection) && (!answering || answering()); };
    // One already does the job (for example the harness's own window
    // manager): use that one, once it answers.
    if (selectionOwned(selection)) {
        m_ready = waitUntil(settled, patienceMs);
        return;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(patienceMs))
        return;
    m_ready = waitUntil([&] { return m_process.state() == QProcess::NotRunning || settled(); },
                       patienceMs)
        && m_process.state() == QProcess::Running;
}

DesktopHelper::~DesktopHelper()
{
    if (m_process.program().isEmpty())
        return;
    stopProcess(m_process);
    // The X server lets the selection go when it has handled the ended
    // client's connection, which on a busy machine can come well after the
    // process is gone: the next test must not find the old helper there.
    waitUntil([&] { return !selectionOwned(m_selection); });
}

bool DesktopHelper::isRunning() const
{
    return m_ready && (m_process.state() == QProcess::Running || m_process.program().isEmpty());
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
