#include "Tavelrow/ui/editor/ThumbnailCache.h"

#include "TavelrowKit/Step.h"
#include "TavelrowKit/StepRenderer.h"

#include <algorithm>
#include <cmath>

namespace tavelrow {

ThumbnailCache::ThumbnailCache(Loader load, QSize maxSize, qreal pixelRatio, qsizetype byteLimit)
    : m_load(std::move(load))
    , m_maxSize(maxSize)
    , m_pixelRatio(pixelRatio > 0 ? pixelRatio : 1.0)
{
    m_cache.setMaxCost(byteLimit);
}

ThumbnailCache::~ThumbnailCache()
{
    dropWaiting();
}

void ThumbnailCache::dropWaiting()
{
    ++*m_round;
    m_pending.clear();
}

QString ThumbnailCache::key(const Step &step)
{
    // Picture file names carry the step's id, so a name never stands for
    // another picture.
    return step.image.value_or(QString());
}

QSize ThumbnailCache::fitted(QSize size, QSize bound)
{
    if (size.isEmpty() || bound.isEmpty())
        return {};
    const double scale = std::min(
        {1.0, double(bound.width()) / size.width(), double(bound.height()) / size.height()});
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

void ThumbnailCache::makeLargeApart(SlowReader slow, Ready ready, QObject *context)
{
    m_slow = std::move(slow);
    m_ready = std::move(ready);
    m_context = context;
}

QImage ThumbnailCache::scaledDown(const QImage &full, QSize maxSize, qreal pixelRatio)
{
    const QSize pixels = fitted(full.size(), maxSize * pixelRatio);
    if (pixels.isEmpty())
        return {};
    QImage small = full.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    small.setDevicePixelRatio(pixelRatio);
    return small;
}

void ThumbnailCache::store(const QString &name, const QImage &small)
{
    const qsizetype cost = std::max<qsizetype>(1, small.sizeInBytes());
    // QCache takes the object whatever happens; one larger than the whole
    // limit is dropped at once, and the caller's copy is still good.
    m_cache.insert(name, new QImage(small), cost);
}

std::optional<QImage> ThumbnailCache::thumbnail(const Step &step)
{
    const std::optional<QImage> small = plainThumbnail(step);
    if (!small || step.redactions.isEmpty())
        return small;
    return boxed(*small, step.redactions);
}

std::optional<QImage> ThumbnailCache::boxed(const QImage &small, const QList<Redaction> &boxes)
{
    // The boxes are painted the way an exported picture gets them, in the
    // thumbnail's own pixels; a thumbnail they cannot be painted on is not
    // shown at all.
    std::optional<QImage> painted = StepRenderer::render(small, std::nullopt, boxes);
    if (painted)
        painted->setDevicePixelRatio(small.devicePixelRatio());
    return painted;
}

std::optional<QImage> ThumbnailCache::plainThumbnail(const Step &step)
{
    if (!step.image)
        return std::nullopt;
    const QString name = key(step);
    if (const QImage *cached = m_cache.object(name))
        return *cached;
    if (m_pending.contains(name))
        return std::nullopt;
    if (m_slow && m_context) {
        if (PictureQueue::Job read = m_slow(step)) {
            ++m_loads;
            makeApart(name, std::move(read));
            return std::nullopt;
        }
    }
    ++m_loads;
    const std::optional<QImage> full = m_load(step);
    if (!full || full->isNull())
        return std::nullopt;
    const QImage small = scaledDown(*full, m_maxSize, m_pixelRatio);
    if (small.isNull())
        return std::nullopt;
    store(name, small);
    return small;
}

void ThumbnailCache::makeApart(const QString &name, PictureQueue::Job read)
{
    m_pending.insert(name);
    const QSize maxSize = m_maxSize;
    const qreal ratio = m_pixelRatio;
    const quint64 round = m_round->load();
    // The full picture stays on the queue's thread: only the thumbnail
    // comes back.
    PictureQueue::read(
        [read = std::move(read), maxSize, ratio, wanted = m_round,
         round]() -> std::optional<QImage> {
            if (wanted->load() != round)
                return std::nullopt;
            const std::optional<QImage> full = read();
            if (!full || full->isNull())
                return std::nullopt;
            QImage small = scaledDown(*full, maxSize, ratio);
            if (small.isNull())
                return std::nullopt;
            return small;
        },
        PictureQueue::Turn::thumbnail)
        .then(m_context.data(), [this, name, ratio, round](const std::optional<QImage> &small) {
            if (m_round->load() != round)
                return;
            m_pending.remove(name);
            // Made for another screen: asked again at the new ratio.
            if (!qFuzzyCompare(ratio, m_pixelRatio)) {
                if (m_ready)
                    m_ready(name, true);
                return;
            }
            if (small)
                store(name, *small);
            if (m_ready)
                m_ready(name, small.has_value());
        });
}

bool ThumbnailCache::isPending(const Step &step) const
{
    return step.image && m_pending.contains(key(step));
}

std::optional<QSize> ThumbnailCache::knownSize(const Step &step) const
{
    if (!step.image)
        return std::nullopt;
    const QImage *cached = m_cache.object(key(step));
    if (!cached)
        return std::nullopt;
    return cached->deviceIndependentSize().toSize();
}

void ThumbnailCache::setPixelRatio(qreal ratio)
{
    if (ratio <= 0 || qFuzzyCompare(ratio, m_pixelRatio))
        return;
    m_pixelRatio = ratio;
    m_cache.clear();
}

} // namespace tavelrow
