#include "TavelrowKit/MarkedPng.h"

#include "TavelrowKit/PngDecoder.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/StepRenderer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <new>

namespace tavelrow::MarkedPng {

namespace {

// Rows per band: small enough to stay in the cache, large enough that a
// band's painter costs nothing next to its rows.
constexpr int bandRows = 32;

} // namespace

qint64 workingBytes(int width)
{
    // A band (the one holding the ring is taller, at most about 140 rows
    // more), the deflater's state and its filtered rows.
    return qint64(width) * 4 * (bandRows + 140) + 512 * 1024;
}

std::optional<Result> encode(QByteArrayView file, const std::optional<NormPoint> &click,
                             const QList<Redaction> &redactions, const MarkStyle &style,
                             qint64 maxBytes)
{
    PngDecoder::RowReader reader(file, maxBytes);
    if (!reader.isValid())
        return std::nullopt;
    const int width = reader.width();
    const int height = reader.height();
    // The ring is painted into one band that holds every row it touches,
    // so it is drawn exactly as into the whole picture.
    const auto [ringFirst, ringLast] = StepRenderer::Bands::ringRows(width, height, click);
    const bool hasRing = ringLast > ringFirst;

    try {
        QImage band(width, std::min<qint64>(height, bandRows + (ringLast - ringFirst)),
                    QImage::Format_RGB32);
        if (band.isNull())
            return Result{};
        PngEncoder::RowWriter writer(width, height, false);
        for (int top = 0; top < height;) {
            int rows = std::min(bandRows, height - top);
            const bool ringHere = hasRing && top < ringLast && top + rows > ringFirst;
            if (ringHere)
                rows = int(std::max<qint64>(rows, ringLast - top));
            if (!reader.readRows(band, rows))
                return Result{};
            // Exactly the band's rows: the painter stops at the band's edges
            // as it stops at the picture's.
            QImage view(band.bits(), width, rows, band.bytesPerLine(), QImage::Format_RGB32);
            {
                QPainter painter(&view);
                if (!painter.isActive())
                    return Result{};
                painter.translate(0, -top);
                if (!StepRenderer::Bands::paintBoxes(painter, width, height, redactions, style))
                    return Result{};
                if (ringHere)
                    StepRenderer::Bands::paintRing(painter, width, height, *click, style);
            }
            writer.addRows(view, rows);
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
