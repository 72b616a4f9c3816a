#include "TavelrowKit/MarkedPng.h"

#include "TavelrowKit/PngDecoder.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/StepRenderer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace tavelrow::MarkedPng {

namespace {

// Rows per band: small enough to stay in the cache, large enough that a
// band's painter costs nothing next to its rows.
constexpr int bandRows = 32;

} // namespace

qint64 workingBytes(int width)
{
    // A band (the one holding the ring is taller, at most about 140 rows
    // more), a marked band's 32-bit copy, the deflater's state and its
    // filtered rows.
    return qint64(width) * 7 * (bandRows + 140) + 512 * 1024;
}

namespace {

bool overlaps(qint64 first, qint64 last, qint64 top, qint64 bottom)
{
    return first < bottom && top < last;
}

// Paints the marks into rows [top, top + rows) held in file order at `rgb`:
// the rows go to a 32-bit picture (the format the marks are painted in on
// whole pictures) and back, both exact for opaque pixels.
bool paintBand(uchar *rgb, qsizetype stride, int width, int height, int top, int rows,
               const std::optional<NormPoint> &click, bool ringHere,
               const QList<Redaction> &redactions, const MarkStyle &style)
{
    QImage band = QImage(rgb, width, rows, stride, QImage::Format_RGB888)
                      .convertToFormat(QImage::Format_RGB32);
    if (band.isNull())
        return false;
    {
        QPainter painter(&band);
        if (!painter.isActive())
            return false;
        painter.translate(0, -top);
        if (!StepRenderer::Bands::paintBoxes(painter, width, height, redactions, style))
            return false;
        if (ringHere)
            StepRenderer::Bands::paintRing(painter, width, height, *click, style);
    }
    const QImage back = band.convertToFormat(QImage::Format_RGB888);
    if (back.isNull())
        return false;
    for (int row = 0; row < rows; ++row)
        std::memcpy(rgb + row * stride, back.constScanLine(row), size_t(width) * 3);
    return true;
}

} // namespace

std::optional<Result> encode(QByteArrayView file, const std::optional<NormPoint> &click,
                             const QList<Redaction> &redactions, const MarkStyle &style,
                             PictureLimit largest)
{
    PngDecoder::RowReader reader(file, largest);
    if (!reader.isValid())
        return std::nullopt;
    const int width = reader.width();
    const int height = reader.height();
    const std::optional<QList<std::pair<qint64, qint64>>> boxes =
        StepRenderer::Bands::boxRows(width, height, redactions);
    // A box that cannot be placed leaves the step without a picture.
    if (!boxes)
        return Result{};
    // The ring is painted into one band that holds every row it touches,
    // so it is drawn exactly as into the whole picture.
    const auto [ringFirst, ringLast] = StepRenderer::Bands::ringRows(width, height, click);
    const bool hasRing = ringLast > ringFirst;

    try {
        const qsizetype stride = qsizetype(width) * 3;
        std::vector<uchar> band(
            size_t(stride) * size_t(std::min<qint64>(height, bandRows + (ringLast - ringFirst))));
        PngEncoder::RowWriter writer(width, height, false);
        for (int top = 0; top < height;) {
            int rows = std::min(bandRows, height - top);
            const bool ringHere = hasRing && overlaps(ringFirst, ringLast, top, top + rows);
            if (ringHere)
                rows = int(std::max<qint64>(rows, ringLast - top));
            if (!reader.readRows(band.data(), stride, rows))
                return Result{};
            bool marked = ringHere;
            for (const auto &[first, last] : *boxes)
                marked = marked || overlaps(first, last, top, top + rows);
            // Exactly the band's rows: the painter stops at the band's edges
            // as it stops at the picture's.
            if (marked
                && !paintBand(band.data(), stride, width, height, top, rows, click, ringHere,
                              redactions, style))
                return Result{};
            writer.addRgbRows(band.data(), stride, rows);
            top += rows;
        }
        std::optional<QByteArray> png = writer.finish();
        if (!png)
            return Result{};
        return Result{std::move(png), width};
    } catch (const std::bad_alloc &) {
        return Result{};
    }
}

} // namespace tavelrow::MarkedPng
