// Window lookup and capture on an X server that lacks the optional
// extensions they use when they can (X-Resource, RandR, MIT-SHM). The test
// starts that server itself, next to the harness's display.
#include "TavelrowKit/Imaging.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11StillCapture.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/LiveSession.h"

#include <QProcess>

#include <xcb/xcb.h>

#include <unistd.h>

namespace tavelrow::live {
namespace {

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

// An Xvfb without X-Resource, RandR and shared memory, stopped with the test.
class BareServer {
public:
    BareServer()
    {
        // The server writes its display number to standard output.
        m_process.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-extension", "X-Resource",
                                "-extension", "RANDR", "-extension", "MIT-SHM", "-screen", "0",
                                QString("%1x%2x24").arg(screenWidth).arg(screenHeight)});
        QByteArray out;
        waitUntil([&] {
            m_process.waitForReadyRead(0);
            out += m_process.readAllStandardOutput();
            return out.contains('\n') || m_process.state() == QProcess::NotRunning;
        });
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok && m_process.state() == QProcess::Running)
            m_display = ":" + QByteArray::number(number);
    }

    ~BareServer() { stopProcess(m_process); }

    const QByteArray &display() const { return m_display; }

private:
    QProcess m_process;
    QByteArray m_display;
};

// Points DISPLAY at another server for as long as it lives.
class DisplaySwitch {
public:
    explicit DisplaySwitch(const QByteArray &display)
        : m_previous(qgetenv("DISPLAY"))
    {
        qputenv("DISPLAY", display);
    }
    ~DisplaySwitch() { qputenv("DISPLAY", m_previous); }

private:
    QByteArray m_previous;
};

class BareServerTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
        connection = xcb_connect(server.display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }

    void TearDown() override
    {
        if (connection)
            xcb_disconnect(connection);
    }

    // A mapped window; with `pid` it carries _NET_WM_PID, as most do.
    void showWindow(int x, int y, std::optional<quint32> pid)
    {
        const xcb_window_t w = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(x), int16_t(y),
                          100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (pid) {
            const char name[] = "_NET_WM_PID";
            xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
            ASSERT_NE(atom, nullptr);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, atom->atom, XCB_ATOM_CARDINAL,
                                32, 1, &*pid);
            free(atom);
        }
        xcb_map_window(connection, w);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    BareServer server;
    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;
};

TEST_F(BareServerTest, AWindowWithoutProcessIdDoesNotEndTheLookup)
{
    showWindow(0, 0, std::nullopt);
    showWindow(200, 0, quint32(getppid()));

    const DisplaySwitch useBareServer(server.display());
    DesktopEntries entries({}, "C");
    X11WindowLookup windows(entries);
    // Nothing tells whose the first window is...
    EXPECT_FALSE(windows.windowUnderPoint(50, 50).has_value());
    // ...and the lookup still works afterwards.
    const std::optional<WindowHit> second = windows.windowUnderPoint(250, 50);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->pid, qint32(getppid()));
}

TEST_F(BareServerTest, ClickOnNoWindowIsPicturedWithoutMonitorList)
{
    const DisplaySwitch useBareServer(server.display());
    const std::optional<CapturedStill> still = X11StillCapture::captureNow(std::nullopt, 0, 50, 50);
    ASSERT_TRUE(still.has_value());
    const std::optional<QImage> image = Imaging::imageFromData(still->png);
    ASSERT_TRUE(image.has_value());
    // 900 by 560 around the click, cut by the screen's top left corner.
    EXPECT_EQ(image->size(), QSize(50 + 450, 50 + 280));
    EXPECT_DOUBLE_EQ(still->click.x, 50.0 / 500);
    EXPECT_DOUBLE_EQ(still->click.y, 50.0 / 330);
}

// The long-lived capture falls back to get_image, picture after picture,
// and the pixels are the screen's.
TEST_F(BareServerTest, PicturesWithoutSharedMemoryComeThroughGetImage)
{
    // A white window at the top left of the black screen.
    const xcb_window_t w = xcb_generate_id(connection);
    const uint32_t white = screen->white_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &white);
    xcb_map_window(connection, w);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const DisplaySwitch useBareServer(server.display());
    X11StillCapture capture;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QFuture<std::optional<CapturedStill>> future = capture.captureStill(std::nullopt, 0, 50, 50);
        ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
        const std::optional<CapturedStill> still = future.result();
        ASSERT_TRUE(still.has_value());
        const std::optional<QImage> image = Imaging::imageFromData(still->png);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(50 + 450, 50 + 280));
        EXPECT_EQ(image->pixel(50, 50), qRgb(255, 255, 255));
        EXPECT_EQ(image->pixel(150, 150), qRgb(0, 0, 0));
        EXPECT_FALSE(capture.usesSharedMemory());
    }
}

} // namespace
} // namespace tavelrow::live
