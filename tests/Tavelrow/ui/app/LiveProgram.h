#pragma once

// The real tavelrow program started by a live test, and what the X server
// shows of it: tray icon, tray menu, main window.
#include "TavelrowKit/ConfigFile.h"
#include "TavelrowKit/TavelrowConfig.h"
#include "platform/x11/X11Connection.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <optional>

namespace tavelrow::live {

// A viewable window of the X server with its place on screen.
struct ShownWindow {
    xcb_window_t id = XCB_NONE;
    QRect rect;
    bool overrideRedirect = false;
};

// What the X server shows of one process: read afresh at every call.
class ProcessWindows {
public:
    explicit ProcessWindows(qint64 pid) : m_pid(pid) {}

    // The tray icon: a window of the process inside another client's
    // window (the tray's panel).
    std::optional<ShownWindow> trayIcon() { return find(Kind::embedded); }
    // The main window: a managed top-level window titled "Tavelrow".
    std::optional<ShownWindow> mainWindow() { return find(Kind::main); }
    // An open pop-up menu of the process (the tray menu).
    std::optional<ShownWindow> popupMenu() { return find(Kind::menu); }

    // The pixels the window shows now; empty when it cannot be read.
    QByteArray pixels(const ShownWindow &window)
    {
        xcb_connection_t *c = m_x.get();
        auto image = x11::reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window.id, 0, 0, uint16_t(window.rect.width()),
                          uint16_t(window.rect.height()), ~0u),
            nullptr));
        if (!image)
            return {};
        return QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image.get())),
                          xcb_get_image_data_length(image.get()));
    }

    // Asks the window manager to close the window, as its close button does.
    void close(const ShownWindow &window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.id;
        message.type = m_x.atom("_NET_CLOSE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = 2; // sent on behalf of the user
        xcb_send_event(m_x.get(), 0, m_x.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_x.get());
    }

    // The window the window manager says is active.
    std::optional<xcb_window_t> activeWindow()
    {
        const QList<quint32> active =
            m_x.cardinals(m_x.root(), m_x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (active.isEmpty() || active.first() == XCB_NONE)
            return std::nullopt;
        return xcb_window_t(active.first());
    }

private:
    enum class Kind { embedded, main, menu };

    std::optional<ShownWindow> find(Kind kind)
    {
        xcb_connection_t *c = m_x.get();
        auto tree = x11::reply(xcb_query_tree_reply(c, xcb_query_tree(c, m_x.root()), nullptr));
        if (!tree)
            return std::nullopt;
        const xcb_window_t *tops = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const auto top = shown(tops[i]);
            if (!top)
                continue;
            const bool ours = isOurs(tops[i]);
            if (kind == Kind::embedded && !ours) {
                if (auto icon = ourDescendant(tops[i], 0))
                    return icon;
            }
            if (kind == Kind::main && !top->overrideRedirect) {
                if (auto client = titled(tops[i], 0))
                    return client;
            }
            if (kind == Kind::menu && ours && top->overrideRedirect && isMenu(tops[i]))
                return top;
        }
        return std::nullopt;
    }

    std::optional<ShownWindow> shown(xcb_window_t window)
    {
        xcb_connection_t *c = m_x.get();
        auto attributes =
            x11::reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        auto geometry = x11::reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        auto place = x11::reply(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, m_x.root(), 0, 0), nullptr));
        if (!geometry || !place)
            return std::nullopt;
        return ShownWindow{window, QRect(place->dst_x, place->dst_y, geometry->width, geometry->height),
                           bool(attributes->override_redirect)};
    }

    bool isOurs(xcb_window_t window)
    {
        const auto pid = m_x.clientPid(window);
        return pid && *pid == m_pid;
    }

    // A pop-up of ours that is no tool tip: a menu without a parent
    // window is typed as a normal window.
    bool isMenu(xcb_window_t window)
    {
        const QList<quint32> types =
            m_x.cardinals(window, m_x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
        return !types.contains(m_x.atom("_NET_WM_WINDOW_TYPE_TOOLTIP"));
    }

    QList<xcb_window_t> children(xcb_window_t window)
    {
        xcb_connection_t *c = m_x.get();
        auto tree = x11::reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t *list = xcb_query_tree_children(tree.get());
        return QList<xcb_window_t>(list, list + xcb_query_tree_children_length(tree.get()));
    }

    std::optional<ShownWindow> ourDescendant(xcb_window_t window, int depth)
    {
        if (depth > 8)
            return std::nullopt;
        for (xcb_window_t child : children(window)) {
            const auto child_ = shown(child);
            if (!child_)
                continue;
            // Below the top-level window (a window manager's frame holds a
            // client directly; a tray holds icons deeper, in its panel).
            if (isOurs(child) && depth > 0)
                return child_;
            if (auto found = ourDescendant(child, depth + 1))
                return found;
        }
        return std::nullopt;
    }

    std::optional<ShownWindow> titled(xcb_window_t window, int depth)
    {
        // The top-level window itself, or the client in its frame.
        if (depth > 1)
            return std::nullopt;
        if (isOurs(window) && m_x.text(window, m_x.atom("_NET_WM_NAME")) == QStringLiteral("Tavelrow"))
            return shown(window);
        for (xcb_window_t child : children(window))
            if (auto found = titled(child, depth + 1))
                return found;
        return std::nullopt;
    }

    x11::X11Connection m_x;
    qint64 m_pid;
};

// The program's environment: everything it keeps stays under `home`.
inline QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.insert("XDG_STATE_HOME", home + "/.local/state");
    return environment;
}

// One run of the program in a home folder of its own: its data folder is
// `home`/Tavelrow, its settings and caches stay under `home` too.
class Program {
public:
    explicit Program(const QString &home)
    {
        m_process.setProcessEnvironment(programEnvironment(home));
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(TAVELROW_PROGRAM), {});
    }
    ~Program() { stopProcess(m_process, 10000); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool started() { return m_process.waitForStarted(patienceMs); }
    qint64 pid() const { return m_process.processId(); }
    bool ended(int timeoutMs = patienceMs)
    {
        return waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    void terminate() { m_process.terminate(); }
    // Ends it at once, as a crash or kill -9 does: nothing of it runs.
    void kill() { m_process.kill(); }

private:
    QProcess m_process;
};

// A live test of the program in a home folder of its own, under a window
// manager. Not a first launch: the window stays closed unless asked for.
class LiveProgramTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        TavelrowConfig config;
        config.onboardingDone = true;
        ConfigFile::save(config, dataFolder() + "/config.json");
        ASSERT_TRUE(wm.isRunning());
    }

    QString dataFolder() const { return home.path() + "/Tavelrow"; }

    QTemporaryDir home;
    WindowManager wm;
};

} // namespace tavelrow::live
