#include "platform/x11/X11StillCapture.h"

#include "TavelrowKit/Imaging.h"
#include "platform/CaptureGeometry.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Image.h"

#include <xcb/composite.h>

#include <QtConcurrent/QtConcurrentRun>

namespace tavelrow {

namespace {

using x11::reply;
using x11::X11Connection;

// Scales to the width cap, encodes, and places the click in the picture.
std::optional<CapturedStill> finish(const QImage &image, const ScreenRect &area, int maxWidth,
                                    double x, double y)
{
    const std::optional<QByteArray> png = Imaging::pngData(Imaging::scaledToWidth(image, maxWidth));
    if (!png)
        return std::nullopt;
    return CapturedStill{*png, CaptureGeometry::clickPoint(area, x, y)};
}

ScreenRect screenArea(X11Connection &x)
{
    return ScreenRect{0, 0, double(x.screen()->width_in_pixels),
                      double(x.screen()->height_in_pixels)};
}

std::optional<QImage> grabRoot(X11Connection &x, const ScreenRect &area)
{
    return x11::grabDrawable(x, x.root(), int(area.x), int(area.y), int(area.width),
                             int(area.height), x.screen()->root_depth, x.screen()->root_visual);
}

bool compositingManagerRuns(X11Connection &x)
{
    return x.selectionOwned("_NET_WM_CM_S" + QByteArray::number(x.screenNumber()));
}

// The window's contents as the compositing manager keeps them off screen.
std::optional<QImage> grabComposited(X11Connection &x, xcb_window_t window, int width, int height,
                                     uint8_t depth, xcb_visualid_t visual)
{
    xcb_connection_t *c = x.get();
    auto version = reply(xcb_composite_query_version_reply(
        c, xcb_composite_query_version(c, 0, 2), nullptr));
    if (!version)
        return std::nullopt;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
    if (error) {
        std::free(error);
        return std::nullopt;
    }
    std::optional<QImage> image = x11::grabDrawable(x, pixmap, 0, 0, width, height, depth, visual);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return image;
}

std::optional<CapturedStill> captureWindow(X11Connection &x, xcb_window_t window, int maxWidth,
                                           double px, double py)
{
    xcb_connection_t *c = x.get();
    auto attributes = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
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
        if (auto image = grabComposited(x, window, int(frame.width), int(frame.height),
                                        geometry->depth, attributes->visual))
            return finish(*image, frame, maxWidth, px, py);
    }
    const std::optional<ScreenRect> visible = frame.intersected(screenArea(x));
    if (!visible || !CaptureGeometry::isCapturable(*visible))
        return std::nullopt;
    if (auto image = grabRoot(x, *visible))
        return finish(*image, *visible, maxWidth, px, py);
    return std::nullopt;
}

std::optional<CapturedStill> captureRegion(X11Connection &x, const std::optional<ScreenRect> &around,
                                           int maxWidth, double px, double py)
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
    if (auto image = grabRoot(x, *onRoot))
        return finish(*image, *onRoot, maxWidth, px, py);
    return std::nullopt;
}

} // namespace

std::optional<CapturedStill> X11StillCapture::captureNow(const std::optional<WindowHit> &window,
                                                        int maxWidth, double x, double y)
{
    X11Connection connection;
    if (!connection.isValid())
        return std::nullopt;
    if (window && window->layer == WindowLayer::normal) {
        if (auto still = captureWindow(connection, window->id, maxWidth, x, y))
            return still;
    }
    return captureRegion(connection, window ? std::optional(window->bounds) : std::nullopt,
                         maxWidth, x, y);
}

QFuture<std::optional<CapturedStill>> X11StillCapture::captureStill(const std::optional<WindowHit> &window,
                                                                   int maxWidth, double x, double y)
{
    return QtConcurrent::run(&X11StillCapture::captureNow, window, maxWidth, x, y);
}

} // namespace tavelrow
