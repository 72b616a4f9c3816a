#pragma once

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tavelrow {

struct Step;

// Scaled-down step pictures for the step list. Only these small copies are
// kept, bounded by their total size in bytes; the full picture is read
// (through `load`) only when a step's thumbnail is not here yet, and dropped
// as soon as it is scaled.
class ThumbnailCache {
public:
    // The full picture of a step, or nothing when it has none.
    using Loader = std::function<std::optional<QImage>(const Step &)>;

    // At most `maxSize` (device-independent pixels) at `pixelRatio`; all
    // thumbnails together take at most `byteLimit` bytes.
    ThumbnailCache(Loader load, QSize maxSize, qreal pixelRatio = 1.0,
                   qsizetype byteLimit = 48 * 1024 * 1024);

    // The step's thumbnail, made on first use; nothing when the step has no
    // picture or it cannot be read (asked again next time).
    std::optional<QImage> thumbnail(const Step &step);
    // The thumbnail's size in device-independent pixels when it is already
    // made; nothing otherwise. Never loads.
    std::optional<QSize> knownSize(const Step &step) const;

    void setPixelRatio(qreal ratio);
    qreal pixelRatio() const { return m_pixelRatio; }
    QSize maxSize() const { return m_maxSize; }

    // Pictures loaded through the loader so far.
    int loads() const { return m_loads; }
    int count() const { return m_cache.count(); }
    qsizetype bytes() const { return m_cache.totalCost(); }

    // The size a picture of `size` pixels is shown at: it fits into `bound`
    // keeping its aspect ratio, never enlarged, at least one pixel each way.
    static QSize fitted(QSize size, QSize bound);

private:
    static QString key(const Step &step);

    Loader m_load;
    QSize m_maxSize;
    qreal m_pixelRatio;
    QCache<QString, QImage> m_cache;
    int m_loads = 0;
};

} // namespace tavelrow
