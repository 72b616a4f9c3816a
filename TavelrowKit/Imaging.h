#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

// Decoding, scaling and PNG encoding of step pictures. Stateless and safe on
// any thread. Decoders never hand back a null image: absent means "no
// picture".
namespace tavelrow::Imaging {

// The largest picture the program reads: as wide as the widest picture the
// recorder writes (its widest picture-size setting) and as tall as an X
// window can be pictured (the X server makes no pixmap taller than 32767
// pixels, since its regions count in signed 16 bits, and no screen is taller
// either). A picture beyond either side is refused before its pixels are
// allocated, wherever pictures are read.
constexpr int widestPicture = 6000;
constexpr int tallestPicture = 32767;
constexpr QSize largestPicture{widestPicture, tallestPicture};
// What the largest picture takes decoded, 32 bits a pixel: about 750 MB.
constexpr qint64 largestPictureBytes = qint64(widestPicture) * tallestPicture * 4;

// Whether a picture of these sides is one the program reads.
constexpr bool isReadableSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= widestPicture && height <= tallestPicture;
}

// The image as one PNG file; absent when the image is null or encoding fails.
std::optional<QByteArray> pngData(const QImage &image);

// The first image in the bytes or the file; absent when there is none.
std::optional<QImage> imageFromData(const QByteArray &data);
std::optional<QImage> imageFromFile(const QString &path);

// The bytes of a picture file: regular files only, up to the size any
// picture file may have; absent otherwise.
std::optional<QByteArray> fileData(const QString &path);

// A copy scaled down to `width` pixels wide, keeping the aspect ratio (the
// height rounded, at least 1). A width of 0 or less means "no cap", and a
// picture already that narrow is returned as it is; so is the input when
// scaling fails.
QImage scaledToWidth(const QImage &image, qint64 width);

} // namespace tavelrow::Imaging
