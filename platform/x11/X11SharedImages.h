#pragma once

#include "platform/x11/X11Connection.h"

#include <QImage>

#include <memory>
#include <optional>

namespace tavelrow::x11 {

// Pictures of drawables through shared memory (MIT-SHM): the server writes
// the pixels straight into a segment this process has mapped, and the
// picture handed back uses that memory as it is, without a copy. A segment
// goes back to the pool when the last copy of its picture is dropped, on
// whatever thread that happens; one idle segment is kept for the next
// picture, larger or extra ones are given back.
//
// Absent answers mean "use get_image": the server lacks the extension, it
// cannot reach this process's shared memory (another machine, another IPC
// namespace), or a request failed. A failure to set a segment up switches
// shared memory off for the life of the pool.
class X11SharedImages {
public:
    explicit X11SharedImages(X11Connection &x);
    ~X11SharedImages();
    X11SharedImages(const X11SharedImages &) = delete;
    X11SharedImages &operator=(const X11SharedImages &) = delete;

    bool isAvailable() const;

    // The pixels of the area of the drawable in the server's 32-bit
    // Z-pixmap layout (the caller has checked the drawable has it), as a
    // picture of `format`.
    std::optional<QImage> grab(xcb_drawable_t drawable, int left, int top, int width, int height,
                               QImage::Format format);

    struct Pool;

private:
    std::shared_ptr<Pool> m_pool;
};

} // namespace tavelrow::x11
