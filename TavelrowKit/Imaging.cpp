#include "TavelrowKit/Imaging.h"

#include "TavelrowKit/PngDecoder.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/RegularFile.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace tavelrow::Imaging {

namespace {

// The general reader refuses to allocate more than this for one picture.
// The largest picture the program reads fits, even where a format decodes
// to 64 bits a pixel; raised once, if ever, the first time anything is
// decoded. The sides are checked before this limit matters, where the file
// tells them.
constexpr int readerAllocationLimitMB = int(((mostPicturePixels * 8) >> 20) + 1);
// Picture files larger than this are not read at all.
constexpr qint64 largestFileBytes = qint64(1) << 30;

void raiseReaderLimit()
{
    static const bool raised = [] {
        if (QImageReader::allocationLimit() < readerAllocationLimitMB)
            QImageReader::setAllocationLimit(readerAllocationLimitMB);
        return true;
    }();
    Q_UNUSED(raised);
}

std::optional<QImage> readFirst(QImageReader &reader)
{
    raiseReaderLimit();
    // Pictures are named by the user's files, not trusted by their extension.
    reader.setDecideFormatFromContent(true);
    // The sides as the file's header states them, before anything is
    // allocated; a format that cannot tell them is checked once read.
    const QSize stated = reader.size();
    if (stated.isValid() && !isReadableSize(stated.width(), stated.height()))
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull() || !isReadableSize(image.width(), image.height()))
        return std::nullopt;
    // The reader takes a name ending in "@2x" as a picture for a denser
    // screen. Step pictures are plain pixels whatever their file is called.
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace

std::optional<QByteArray> pngData(const QImage &image)
{
    return PngEncoder::encode(image);
}

std::optional<QSize> statedSize(const QByteArray &data)
{
    const std::optional<QSize> sides = PngDecoder::statedSize(data);
    if (!sides || !isReadableSize(sides->width(), sides->height()))
        return std::nullopt;
    return sides;
}

std::optional<QImage> imageFromData(const QByteArray &data)
{
    // Our own pictures take the short road; other PNGs only once our reader
    // has found nothing in them that a general reader would take at its
    // word; anything else goes through the general reader.
    if (PngDecoder::isPng(data) && !PngDecoder::admits(data, largestPicture))
        return std::nullopt;
    if (PngDecoder::handles(data))
        return PngDecoder::decode(data, largestPicture);
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    return readFirst(reader);
}

std::optional<QImage> imageFromFile(const QString &path)
{
    const std::optional<QByteArray> data = fileData(path);
    return data ? imageFromData(*data) : std::nullopt;
}

std::optional<QByteArray> fileData(const QString &path)
{
    return RegularFile::read(path, largestFileBytes);
}

namespace {

// The height that keeps the proportions of `size` at `width`: rounded, at
// least 1.
qint64 heightAt(QSize size, qint64 width)
{
    const double exact = double(size.height()) * double(width) / double(size.width());
    return std::max<qint64>(1, std::llround(exact));
}

QImage scaledTo(const QImage &image, QSize size)
{
    if (image.size() == size)
        return image;
    const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? image : scaled;
}

} // namespace

QImage scaledToWidth(const QImage &image, qint64 width)
{
    if (image.isNull() || width <= 0 || width >= image.width())
        return image;
    return scaledTo(image, QSize(int(width), int(heightAt(image.size(), width))));
}

QSize sizeToWrite(QSize size, qint64 maxWidth)
{
    if (size.isEmpty())
        return size;
    qint64 width = size.width();
    if (maxWidth > 0 && maxWidth < width)
        width = maxWidth;
    qint64 height = width == size.width() ? size.height() : heightAt(size, width);
    if (isReadableSize(width, height))
        return QSize(int(width), int(height));
    // The largest share of the picture that each limit lets through; the
    // width is cut down to it, and the height follows the width.
    const double share =
        std::min({double(largestPicture.width) / double(width),
                  double(largestPicture.height) / double(height),
                  std::sqrt(double(largestPicture.pixels) / (double(width) * double(height)))});
    // (A hair over, so that a share that is exactly a whole width is not
    // floored a pixel short; the loop below takes back any overshoot.)
    width = std::max<qint64>(1, qint64(std::floor(double(width) * share + 1e-6)));
    height = std::min<qint64>(heightAt(size, width), largestPicture.height);
    // Rounding the height up may leave it a row over the count of pixels.
    while (!isReadableSize(width, height) && width > 1) {
        --width;
        height = std::min<qint64>(heightAt(size, width), largestPicture.height);
    }
    return QSize(int(width), int(height));
}

QImage scaledToWrite(const QImage &image, qint64 maxWidth)
{
    if (image.isNull())
        return image;
    return scaledTo(image, sizeToWrite(image.size(), maxWidth));
}

} // namespace tavelrow::Imaging
