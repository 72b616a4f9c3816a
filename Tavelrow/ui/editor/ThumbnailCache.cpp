#include "Tavelrow/ui/editor/ThumbnailCache.h"

#include "TavelrowKit/Step.h"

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

std::optional<QImage> ThumbnailCache::thumbnail(const Step &step)
{
    if (!step.image)
        return std::nullopt;
    const QString name = key(step);
    if (const QImage *cached = m_cache.object(name))
        return *cached;
    ++m_loads;
    const std::optional<QImage> full = m_load(step);
    if (!full || full->isNull())
        return std::nullopt;
    const QSize pixels = fitted(full->size(), m_maxSize * m_pixelRatio);
    if (pixels.isEmpty())
        return std::nullopt;
    QImage small = full->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    small.setDevicePixelRatio(m_pixelRatio);
    const qsizetype cost = std::max<qsizetype>(1, small.sizeInBytes());
    auto *stored = new QImage(small);
    // QCache takes the object whatever happens; one larger than the whole
    // limit is dropped at once, and the copy above is still returned.
    m_cache.insert(name, stored, cost);
    return small;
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
