#pragma once

#include "TavelrowKit/Geometry.h"
#include "TavelrowKit/MarkStyle.h"
#include "TavelrowKit/PictureLimit.h"
#include "TavelrowKit/Redaction.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSize>

#include <optional>

// Marks a step picture stored as a PNG file and writes it as a PNG again, a
// band of rows at a time on the calling thread: the decoded picture is never
// held whole, so many pictures can be made side by side in little memory.
// The pixels are those StepRenderer::render paints into the whole picture.
namespace tavelrow::MarkedPng {

struct Result {
    std::optional<QByteArray> png; // absent: the step goes without a picture
    int width = 0; // of the picture; 0 without one
};

// Absent when the file is not one it reads a band at a time (not an opaque
// 8-bit RGB PNG, or a picture beyond `largest`): decode it whole instead
// (which refuses a picture that large as well). A broken file, or a box that cannot
// be placed, gives a result without a picture, as the whole-picture rule does.
std::optional<Result> encode(QByteArrayView file, const std::optional<NormPoint> &click,
                             const QList<Redaction> &redactions, const MarkStyle &style,
                             PictureLimit largest);

// The memory one `encode` of a picture that wide holds while it works,
// beyond the file and its result.
qint64 workingBytes(int width);

} // namespace tavelrow::MarkedPng
