#include "platform/x11/X11StillCapture.h"

#include "platform/portable/CaptureGeometry.h"
#include "platform/portable/InFlightLimit.h"
#include "platform/portable/StillPicture.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Image.h"

#include <xcb/composite.h>

#include <QtConcurrent/QtConcurrentRun>

namespace tavelrow {

namespace {

using x11::reply;
using x11::X11Connection;
using x11::X11SharedImages;

// The pixels of a click and the screen area they cover.
struct Grabbed {
    QImage image;
    ScreenRect area;
};

std::optional<CapturedStill> finish(const Grabbed &grabbed, int maxWidth, double x, double y)
{
    return StillPicture::finish(grabbed.image, grabbed.area, maxWidth, x, y);
}

ScreenRect screenArea(X11Connection &x)
{
    return ScreenRect{0, 0, double(x.screen()->width_in_pixels),
                      double(x.screen()->height_in_pixels)};
}

std::optional<QImage> grabRoot(X11Connection &x, X11SharedImages *shared, const ScreenRect &area)
{
    return x11::grabDrawable(x, x.root(), int(area.x), int(area.y), int(area.width),
                             int(area.height), x.screen()->root_depth, x.screen()->root_visual,
                             shared);
}

bool compositingManagerRuns(X11Connection &x)
{
    return x.selectionOwned("_NET_WM_CM_S" + QByteArray::number(x.screenNumber()));
}

// The window's contents as the compositing manager keeps them off screen.
std::optional<QImage> grabComposited(X11Connection &x, X11SharedImages *shared, xcb_window_t window,
                                     int width, int height, uint8_t depth, xcb_visualid_t visual)
{
    xcb_connection_t *c = x.get();
    auto version =
        reply(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 2), nullptr));
    if (!version)
        return std::nullopt;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
    if (error) {
        std::free(error);
        return std::nullopt;
    }
    std::optional<QImage> image =
        x11::grabDrawable(x, pixmap, 0, 0, width, height, depth, visual, shared);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return image;
}

std::optional<Grabbed> grabWindow(X11Connection &x, X11SharedImages *shared, xcb_window_t window)
{
    xcb_connection_t *c = x.get();
    auto attributes =
        reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    auto position = reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, x.root(), 0, 0), nullptr));
    if (!attributes || !geometry || !position || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    // The whole window, border included.
    const int border = geometry->border_width;
    const ScreenRect frame{double(position->dst_x - border), double(position->dst_y - border),
                           double(geometry->width + 2 * border),
                           double(geometry->height + 2 * border)};
    if (!CaptureGeometry::isCapturable(frame))
        return std::nullopt;

    if (compositingManagerRuns(x)) {
        if (auto image = grabComposited(x, shared, window, int(frame.width), int(frame.height),
                                        geometry->depth, attributes->visual))
            return Grabbed{std::move(*image), frame};
    }
    const std::optional<ScreenRect> visible = frame.intersected(screenArea(x));
    if (!visible || !CaptureGeometry::isCapturable(*visible))
        return std::nullopt;
    if (auto image = grabRoot(x, shared, *visible))
        return Grabbed{std::move(*image), *visible};
    return std::nullopt;
}

std::optional<Grabbed> grabRegion(X11Connection &x, X11SharedImages *shared,
                                  const std::optional<ScreenRect> &around, double px, double py)
{
    const std::optional<ScreenRect> display = CaptureGeometry::displayFor(x11::monitors(x), px, py);
    if (!display)
        return std::nullopt;
    const std::optional<ScreenRect> area = CaptureGeometry::regionAround(around, px, py, *display);
    if (!area)
        return std::nullopt;
    // A monitor may reach past the root window after a mode change.
    const std::optional<ScreenRect> onRoot = area->intersected(screenArea(x));
    if (!onRoot || !CaptureGeometry::isCapturable(*onRoot))
        return std::nullopt;
    if (auto image = grabRoot(x, shared, *onRoot))
        return Grabbed{std::move(*image), *onRoot};
    return std::nullopt;
}

std::optional<Grabbed> grab(X11Connection &x, X11SharedImages *shared,
                            const std::optional<WindowHit> &window, double px, double py)
{
    if (window && window->layer == WindowLayer::normal) {
        if (auto grabbed = grabWindow(x, shared, window->id))
            return grabbed;
    }
    return grabRegion(x, shared, window ? std::optional(window->bounds) : std::nullopt, px, py);
}

} // namespace

// The long-lived connection and its shared-memory segments.
struct X11StillCapture::Session {
    X11Connection connection;
    X11SharedImages shared{connection};
};

namespace {

// Pictures waiting for or undergoing encoding at once.
constexpr int pendingPictures = 2;
// How long a click waits for an earlier picture's encoding before its own
// pixels are taken anyway.
constexpr std::chrono::milliseconds pendingPatience(2000);

} // namespace

X11StillCapture::X11StillCapture()
    : m_pending(std::make_shared<InFlightLimit>(pendingPictures))
{
}

X11StillCapture::~X11StillCapture() = default;

bool X11StillCapture::usesSharedMemory() const
{
    return m_session && m_session->shared.isAvailable();
}

std::optional<CapturedStill> X11StillCapture::captureNow(const std::optional<WindowHit> &window,
                                                         int maxWidth, double x, double y)
{
    X11Connection connection;
    if (!connection.isValid())
        return std::nullopt;
    X11SharedImages shared(connection);
    const std::optional<Grabbed> grabbed = grab(connection, &shared, window, x, y);
    return grabbed ? finish(*grabbed, maxWidth, x, y) : std::nullopt;
}

std::optional<HeldPixels> X11StillCapture::hold(const std::optional<WindowHit> &window, double x,
                                                double y)
{
    if (!m_session || !m_session->connection.isValid())
        m_session = std::make_unique<Session>();
    if (!m_session->connection.isValid())
        return std::nullopt;
    std::optional<Grabbed> grabbed = grab(m_session->connection, &m_session->shared, window, x, y);
    if (!grabbed)
        return std::nullopt;
    // Off the shared segment, which goes back to the pool at once.
    return HeldPixels{grabbed->image.copy(), grabbed->area};
}

QFuture<std::optional<CapturedStill>> X11StillCapture::captureStill(
    const std::optional<WindowHit> &window, int maxWidth, double x, double y)
{
    // A server that went away (or a display that changed) gets a new
    // connection on the next picture.
    if (!m_session || !m_session->connection.isValid())
        m_session = std::make_unique<Session>();
    m_pending->acquire(pendingPatience);
    std::optional<Grabbed> grabbed;
    if (m_session->connection.isValid())
        grabbed = grab(m_session->connection, &m_session->shared, window, x, y);
    if (!grabbed) {
        m_pending->release();
        return QtFuture::makeReadyFuture(std::optional<CapturedStill>());
    }
    return QtConcurrent::run(
        [grabbed = std::move(*grabbed), maxWidth, x, y, pending = m_pending]() mutable {
            std::optional<CapturedStill> still = finish(grabbed, maxWidth, x, y);
            // The pixels go (back to the shared-memory pool) before the place.
            grabbed.image = QImage();
            pending->release();
            return still;
        });
}

} // namespace tavelrow
