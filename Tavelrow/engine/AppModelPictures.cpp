// The editor's picture cache, and giving freed memory back.
#include "Tavelrow/engine/AppModel.h"

#include "platform/FreedMemory.h"

#include <QFileInfo>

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
    if (FreedMemory *memory = m_ports.memory)
        memory->giveBack();
}

} // namespace tavelrow
