#include "platform/x11/X11SharedImages.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <mutex>
#include <vector>

namespace tavelrow::x11 {

namespace {

struct Segment {
    xcb_shm_seg_t id = 0;
    int shmid = -1;
    void *address = nullptr;
    size_t size = 0;
};

} // namespace

struct X11SharedImages::Pool {
    std::mutex mutex;
    // Cleared when the owner goes; segments still in use then are only
    // unmapped (the server lets go of them when the connection closes).
    xcb_connection_t *connection = nullptr;
    std::vector<Segment> idle;

    static void release(const Segment &segment, xcb_connection_t *connection)
    {
        if (connection) {
            xcb_shm_detach(connection, segment.id);
            xcb_flush(connection);
        }
        shmdt(segment.address);
    }

    // Keeps one idle segment, the largest; gives back the others. Runs on
    // whatever thread drops a picture: the segments are let go under the
    // lock, so the owner cannot close the connection meanwhile.
    void giveBack(Segment segment)
    {
        std::lock_guard lock(mutex);
        if (!connection) {
            release(segment, nullptr);
            return;
        }
        idle.push_back(segment);
        while (idle.size() > 1) {
            auto smallest = idle.begin();
            for (auto it = idle.begin(); it != idle.end(); ++it)
                if (it->size < smallest->size)
                    smallest = it;
            release(*smallest, connection);
            idle.erase(smallest);
        }
    }
};

namespace {

struct Lease {
    std::shared_ptr<X11SharedImages::Pool> pool;
    Segment segment;
};

void returnSegment(void *info)
{
    auto *lease = static_cast<Lease *>(info);
    lease->pool->giveBack(lease->segment);
    delete lease;
}

bool extensionPresent(xcb_connection_t *c)
{
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return false;
    auto version = reply(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    return bool(version);
}

std::optional<Segment> createSegment(xcb_connection_t *c, size_t size)
{
    Segment segment;
    segment.size = size;
    segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment.shmid < 0)
        return std::nullopt;
    segment.address = shmat(segment.shmid, nullptr, 0);
    if (segment.address == reinterpret_cast<void *>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return std::nullopt;
    }
    segment.id = xcb_generate_id(c);
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_shm_attach_checked(c, segment.id, uint32_t(segment.shmid), 0));
    // Once both sides hold it (or the server refused), the segment needs no
    // name any more: it goes away with the last detach, even after a crash.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(segment.address);
        return std::nullopt;
    }
    return segment;
}

} // namespace

X11SharedImages::X11SharedImages(X11Connection &x) : m_pool(std::make_shared<Pool>())
{
    if (x.isValid() && extensionPresent(x.get()))
        m_pool->connection = x.get();
}

X11SharedImages::~X11SharedImages()
{
    std::vector<Segment> idle;
    xcb_connection_t *c = nullptr;
    {
        std::lock_guard lock(m_pool->mutex);
        c = m_pool->connection;
        m_pool->connection = nullptr;
        idle.swap(m_pool->idle);
    }
    for (const Segment &s : idle)
        Pool::release(s, c);
}

bool X11SharedImages::isAvailable() const
{
    std::lock_guard lock(m_pool->mutex);
    return m_pool->connection != nullptr;
}

std::optional<QImage> X11SharedImages::grab(xcb_drawable_t drawable, int left, int top, int width,
                                            int height, QImage::Format format)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const size_t stride = size_t(width) * 4;
    const size_t needed = stride * size_t(height);

    std::optional<Segment> segment;
    xcb_connection_t *c = nullptr;
    {
        std::lock_guard lock(m_pool->mutex);
        c = m_pool->connection;
        if (!c)
            return std::nullopt;
        for (auto it = m_pool->idle.begin(); it != m_pool->idle.end(); ++it) {
            if (it->size >= needed) {
                segment = *it;
                m_pool->idle.erase(it);
                break;
            }
        }
    }
    if (!segment) {
        // Room for a bit more than asked, so a slightly larger next picture
        // fits the kept segment too.
        segment = createSegment(c, needed + needed / 8);
        if (!segment) {
            std::lock_guard lock(m_pool->mutex);
            m_pool->connection = nullptr;
            return std::nullopt;
        }
    }

    auto image = reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, drawable, int16_t(left), int16_t(top), uint16_t(width),
                          uint16_t(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
        nullptr));
    if (!image || size_t(image->size) < needed) {
        // The drawable may simply be gone; the segment is still good.
        m_pool->giveBack(*segment);
        return std::nullopt;
    }
    auto *lease = new Lease{m_pool, *segment};
    QImage picture(static_cast<uchar *>(segment->address), width, height, qsizetype(stride), format,
                   returnSegment, lease);
    if (picture.isNull()) {
        returnSegment(lease);
        return std::nullopt;
    }
    return picture;
}

} // namespace tavelrow::x11
