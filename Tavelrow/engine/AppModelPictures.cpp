// The editor's picture cache, and giving freed memory back.
#include "Tavelrow/engine/AppModel.h"

#include "platform/FreedMemory.h"

#include <QTimer>

namespace tavelrow {

std::optional<QImage> AppModel::cachedImage(const Step &step, const QUuid &recordingID)
{
    if (!step.image)
        return std::nullopt;
    const QString key =
        recordingID.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('/') + *step.image;
    const auto cached = m_images.constFind(key);
    if (cached != m_images.constEnd())
        return *cached;
    std::optional<QImage> image = readImage(step, recordingID);
    if (!image)
        return std::nullopt;
    const qsizetype bytes = image->sizeInBytes();
    if (m_images.size() >= imageCacheLimit || m_imageBytes + bytes > imageCacheBytes) {
        m_images.clear();
        m_imageBytes = 0;
    }
    m_images.insert(key, *image);
    m_imageBytes += bytes;
    return image;
}

std::optional<QImage> AppModel::readImage(const Step &step, const QUuid &recordingID) const
{
    if (!step.image)
        return std::nullopt;
    return m_store.loadImage(*step.image, recordingID);
}

void AppModel::releasePictures()
{
    m_images.clear();
    m_images.squeeze();
    m_imageBytes = 0;
    giveBackFreedMemory();
}

void AppModel::giveBackFreedMemory()
{
    if (!m_ports.memory)
        return;
    if (!m_freedMemoryTask) {
        m_freedMemoryTask = new QTimer(this);
        m_freedMemoryTask->setSingleShot(true);
        connect(m_freedMemoryTask, &QTimer::timeout, this, [this] {
            if (FreedMemory *memory = m_ports.memory)
                memory->giveBack();
        });
    }
    m_freedMemoryTask->start(m_timing.freedMemoryDelay);
}

} // namespace tavelrow
