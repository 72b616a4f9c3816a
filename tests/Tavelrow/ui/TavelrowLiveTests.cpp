// The real tavelrow program on the live display: its icon in a real system
// tray (trayer), a second launch, and a desktop without a tray.
#include "TavelrowKit/ConfigFile.h"
#include "TavelrowKit/TavelrowConfig.h"
#include "platform/x11/X11Connection.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <csignal>

namespace tavelrow::live {
namespace {

using x11::reply;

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
private:
    enum class Kind { embedded, main };

    std::optional<ShownWindow> find(Kind kind)
    {
        xcb_connection_t *c = m_x.get();
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, m_x.root()), nullptr));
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
        }
        return std::nullopt;
    }

    std::optional<ShownWindow> shown(xcb_window_t window)
    {
        xcb_connection_t *c = m_x.get();
        auto attributes = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        auto place = reply(xcb_translate_coordinates_reply(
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

    QList<xcb_window_t> children(xcb_window_t window)
    {
        xcb_connection_t *c = m_x.get();
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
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

// One run of the program over a data folder of its own.
class Program {
public:
    explicit Program(const QString &dataHome)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(TAVELROW_PROGRAM), {});
    }
    ~Program()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() { return m_process.waitForStarted(10000); }
    qint64 pid() const { return m_process.processId(); }
    bool ended(int timeoutMs = 20000)
    {
        return waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    void terminate() { ::kill(pid_t(m_process.processId()), SIGTERM); }

private:
    QProcess m_process;
};

class TavelrowLive : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        // Not a first launch: the window stays closed unless asked for.
        TavelrowConfig config;
        config.onboardingDone = true;
        ConfigFile::save(config, dataFolder() + "/config.json");
        ASSERT_TRUE(wm.isRunning());
    }

    QString dataFolder() const { return home.path() + "/Tavelrow"; }

    QTemporaryDir home;
    WindowManager wm;
};

TEST_F(TavelrowLive, ASecondLaunchShowsTheFirstOnesWindowAndEnds)
{
    TrayHost tray;
    ASSERT_TRUE(tray.isRunning());
    Program first(home.path());
    ASSERT_TRUE(first.started());
    ProcessWindows windows(first.pid());
    ASSERT_TRUE(waitUntil([&] { return windows.trayIcon().has_value(); }, 20000));
    EXPECT_FALSE(windows.mainWindow());

    Program second(home.path());
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.ended());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }, 20000));

    // Closing the window leaves the program running in the tray.
    first.terminate();
    ASSERT_TRUE(first.ended());
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(TavelrowLive, WithoutATrayTheWindowOpensAtLaunch)
{
    ASSERT_FALSE(selectionOwned("_NET_SYSTEM_TRAY_S0")) << "a tray host is still running";
    Program program(home.path());
    ASSERT_TRUE(program.started());
    ProcessWindows windows(program.pid());
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }, 20000));
    EXPECT_FALSE(windows.trayIcon());
}

} // namespace
} // namespace tavelrow::live
