#pragma once

#include "TavelrowKit/PictureLimit.h"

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
// recorder writes (its widest picture-size setting), as tall as an X window
// can be pictured (the X server makes no pixmap taller than 32767 pixels,
// since its regions count in signed 16 bits), and with no more pixels than
// the largest screen made, 7680 x 4320. The recorder pictures one window
// clipped to the screen and scales it to the picture-size setting, so on a
// real screen it writes at most that many pixels (6000 x 3375 landscape,
// 4320 x 7680 portrait). A picture beyond any of these is refused from its
// header, before its pixels are allocated, wherever pictures are read.
constexpr int widestPicture = 6000;
constexpr int tallestPicture = 32767;
constexpr qint64 mostPicturePixels = qint64(7680) * 4320;
constexpr PictureLimit largestPicture{widestPicture, tallestPicture, mostPicturePixels};
// What the largest picture takes decoded, 32 bits a pixel: about 127 MB.
constexpr qint64 largestPictureBytes = mostPicturePixels * 4;

// Whether a picture of these sides is one the program reads.
constexpr bool isReadableSize(qint64 width, qint64 height)
{
    return largestPicture.admits(width, height);
}

// Pictures of at most this many pixels decode within a frame or two (a PNG
// of ours of 1000 x 1000 took 18 ms on a busy 8-core machine), so a window
// may read them as it paints; larger ones are read apart from the window's
// thread.
constexpr qint64 quickPicturePixels = 1'000'000;

// The sides a picture's file states, read from its header alone; absent
// when the file does not tell them or is one the program refuses (see
// imageFromData).
std::optional<QSize> statedSize(const QByteArray &data);

// The image as one PNG file; absent when the image is null or encoding fails.
std::optional<QByteArray> pngData(const QImage &image);

// The first image in the bytes or the file; absent when there is none. A
// PNG file is judged by the program's own reader first: one whose header
// states a picture beyond the largest, or one with a chunk that claims more
// bytes than the file holds, is refused and never reaches a general reader
// (which would allocate what the file claims).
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

// The size a picture of `size` is written at: scaled down to `maxWidth` as
// scaledToWidth does (0 or less: no cap), then, where that is still beyond
// the largest picture the program reads, scaled down further, keeping its
// proportions, until every reader takes it. A picture too thin to keep its
// proportions at the tallest height keeps one pixel of width. An empty
// size stays as it is.
QSize sizeToWrite(QSize size, qint64 maxWidth);

// A copy scaled to sizeToWrite; the input when it is that size already, or
// when scaling fails.
QImage scaledToWrite(const QImage &image, qint64 maxWidth);

} // namespace tavelrow::Imaging
