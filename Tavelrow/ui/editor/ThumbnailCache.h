#pragma once

#include "Tavelrow/ui/editor/PictureQueue.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tavelrow {

struct Redaction;
struct Step;

// Scaled-down step pictures for the step list. Only these small copies are
// kept, bounded by their total size in bytes; the full picture is read
// (through `load`) only when a step's thumbnail is not here yet, and dropped
// as soon as it is scaled. The copies kept have no boxes: a step's boxes
// are painted over its thumbnail each time it is asked for, so a changed
// box shows at once without reading the picture again.
class ThumbnailCache {
public:
    // The full picture of a step, or nothing when it has none.
    using Loader = std::function<std::optional<QImage>(const Step &)>;

    // At most `maxSize` (device-independent pixels) at `pixelRatio`; all
    // thumbnails together take at most `byteLimit` bytes.
    ThumbnailCache(Loader load, QSize maxSize, qreal pixelRatio = 1.0,
                   qsizetype byteLimit = 48 * 1024 * 1024);
    // Drops the reads still waiting their turn.
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache &) = delete;
    ThumbnailCache &operator=(const ThumbnailCache &) = delete;

    // Makes the thumbnails of large pictures apart (see PictureQueue), so
    // that asking for one never waits on its picture. `slow` gives the job
    // that reads a step's full picture on another thread when it is too
    // large to read at once, and an empty job otherwise. `ready` is told on
    // `context`'s thread when such a thumbnail is made (true) or its picture
    // could not be read (false). The cache must live as long as `context`.
    using SlowReader = std::function<PictureQueue::Job(const Step &)>;
    using Ready = std::function<void(const QString &name, bool made)>;
    void makeLargeApart(SlowReader slow, Ready ready, QObject *context);

    // The step's thumbnail with the step's boxes painted over it, made on
    // first use; nothing when the step has no picture, it cannot be read
    // (asked again next time), it is being made apart, or its boxes cannot
    // be painted.
    std::optional<QImage> thumbnail(const Step &step);
    // Whether the step's thumbnail is being made apart.
    bool isPending(const Step &step) const;
    // The list no longer shows (its window closed, another recording
    // shown): the reads of its thumbnails that wait their turn are not run,
    // so that they hold up no other list's, and a read under way is not
    // reported. Thumbnails asked for afterwards are read again.
    void dropWaiting();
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
    // The thumbnail as kept, without the step's boxes.
    std::optional<QImage> plainThumbnail(const Step &step);
    static std::optional<QImage> boxed(const QImage &small, const QList<Redaction> &boxes);
    static QString key(const Step &step);
    // The picture scaled to a thumbnail; null when it cannot be.
    static QImage scaledDown(const QImage &full, QSize maxSize, qreal pixelRatio);
    void store(const QString &name, const QImage &small);
    void makeApart(const QString &name, PictureQueue::Job read);

    Loader m_load;
    QSize m_maxSize;
    qreal m_pixelRatio;
    QCache<QString, QImage> m_cache;
    int m_loads = 0;
    SlowReader m_slow;
    Ready m_ready;
    QPointer<QObject> m_context;
    QSet<QString> m_pending;
    // The round of reads wanted: reads of an earlier round are dropped.
    std::shared_ptr<std::atomic<quint64>> m_round = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace tavelrow
