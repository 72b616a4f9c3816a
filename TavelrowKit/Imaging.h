#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <optional>

// Decoding, scaling and PNG encoding of step pictures. Stateless and safe on
// any thread. Decoders never hand back a null image: absent means "no
// picture".
namespace tavelrow::Imaging {

// The most pixel memory a decoded picture may take; larger ones are treated
// as unreadable.
constexpr qint64 largestPictureBytes = qint64(2048) << 20;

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
