// The editor's picture cache, and giving freed memory back.
#include "Tavelrow/engine/AppModel.h"

#include "TavelrowKit/Imaging.h"
#include "platform/FreedMemory.h"

#include <QFileInfo>
#include <QTimer>

namespace tavelrow {

namespace {

QString imageKey(const QString &name, const QUuid &recordingID)
{
    return recordingID.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('/') + name;
}

} // namespace

std::optional<QImage> AppModel::cachedImage(const Step &step, const QUuid &recordingID)
{
    if (std::optional<QImage> kept = keptImage(step, recordingID))
        return kept;
    std::optional<QImage> image = readImage(step, recordingID);
    if (!image)
        return std::nullopt;
    keepImage(step, recordingID, *image);
    return image;
}

std::optional<QImage> AppModel::keptImage(const Step &step, const QUuid &recordingID) const
{
    if (!step.image)
        return std::nullopt;
    const auto cached = m_images.constFind(imageKey(*step.image, recordingID));
    if (cached != m_images.constEnd())
        return *cached;
    return std::nullopt;
}

void AppModel::keepImage(const Step &step, const QUuid &recordingID, const QImage &image)
{
    if (!step.image || image.isNull())
        return;
    const QString key = imageKey(*step.image, recordingID);
    if (const auto cached = m_images.constFind(key); cached != m_images.constEnd()) {
        m_imageBytes -= cached->sizeInBytes();
        m_images.erase(cached);
    }
    const qsizetype bytes = image.sizeInBytes();
    if (m_images.size() >= imageCacheLimit || m_imageBytes + bytes > imageCacheBytes) {
        m_images.clear();
        m_imageBytes = 0;
    }
    m_images.insert(key, image);
    m_imageBytes += bytes;
}

bool AppModel::isQuickImage(const Step &step, const QUuid &recordingID) const
{
    if (!step.image)
        return true;
    const std::optional<QSize> size = statedImageSize(step, recordingID);
    return size && qint64(size->width()) * size->height() <= Imaging::quickPicturePixels;
}

std::optional<QSize> AppModel::statedImageSize(const Step &step, const QUuid &recordingID) const
{
    if (!step.image)
        return std::nullopt;
    return m_store.statedImageSize(*step.image, recordingID);
}

std::function<std::optional<QImage>()> AppModel::imageReader(const Step &step,
                                                             const QUuid &recordingID) const
{
    if (!step.image)
        return {};
    return [store = m_store, name = *step.image, recordingID] {
        return store.loadImage(name, recordingID);
    };
}

std::optional<QImage> AppModel::readImage(const Step &step, const QUuid &recordingID) const
{
    if (!step.image)
        return std::nullopt;
    return m_store.loadImage(*step.image, recordingID);
}

NoPictureReason AppModel::whyNoPicture(const Step &step, const QUuid &recordingID) const
{
    if (!step.image) {
        return m_unsavedPictures.contains(step.id) ? NoPictureReason::notSaved
                                                   : NoPictureReason::neverTaken;
    }
    const std::optional<QString> path = m_store.imagePath(*step.image, recordingID);
    if (!path)
        return NoPictureReason::unreadable;
    // A link counts as there (and refused), wherever it points.
    const QFileInfo entry(*path);
    return entry.exists() || entry.isSymLink() ? NoPictureReason::unreadable
                                               : NoPictureReason::fileMissing;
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
