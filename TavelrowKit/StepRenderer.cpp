#include "TavelrowKit/StepRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavelrow::StepRenderer {

namespace {

// The one picture-sized copy that gets painted and handed back. Opaque
// pictures (every capture) stay in a 32-bit opaque format, which the PNG
// writer takes as it is, without another conversion.
QImage::Format paintableFormat(const QImage &image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

QImage paintableCopy(const QImage &image)
{
    const QImage::Format format = paintableFormat(image);
    // copy() and convertToFormat() both allocate a new buffer and give a null
    // image when that fails.
    QImage copy = image.format() == format ? image.copy() : image.convertToFormat(format);
    // Marks are placed in pixels. A picture that says it is for a denser
    // screen would have the painter scale every box and the ring by that
    // ratio, leaving the area a box should hide uncovered.
    copy.setDevicePixelRatio(1.0);
    return copy;
}

bool paintBoxes(QPainter &painter, const QList<Redaction> &redactions, const RGBA &colour,
                qint64 width, qint64 height)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor fill = colour.toColor();
    for (const Redaction &redaction : redactions) {
        const NormRect box = redaction.rect.clamped();
        // A box that cannot be placed cannot be painted; treat it as a failure
        // rather than show what it was meant to hide.
        if (!box.isFinite())
            return false;
        const PixelRect px = box.pixelRect(width, height);
        if (px.width > 0 && px.height > 0)
            painter.fillRect(QRect(int(px.x), int(px.y), int(px.width), int(px.height)), fill);
    }
    return true;
}

void paintRing(QPainter &painter, NormPoint click, const RGBA &colour, qint64 width, qint64 height)
{
    const NormPoint at = click.clamped();
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return;
    const QPointF centre(at.x * double(width), at.y * double(height));
    const double r = ringRadius(width, height);
    const double lw = ringLineWidth(r);

    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor tint = colour.toColor();
    tint.setAlphaF(0.16f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(centre, r, r);

    painter.setBrush(Qt::NoBrush);
    QColor halo(Qt::white);
    halo.setAlphaF(0.9f);
    painter.setPen(QPen(halo, lw + 4));
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(colour.toColor(), lw));
    painter.drawEllipse(centre, r, r);
}

} // namespace

double ringRadius(qint64 width, qint64 height)
{
    return std::clamp(0.04 * double(std::min(width, height)), 18.0, 56.0);
}

double ringLineWidth(double radius)
{
    return std::max(3.0, 0.2 * radius);
}

namespace {

// Paints into `out`, a picture of its own in a paintable format; `unmarked`
// is what a failure gives back.
std::optional<QImage> paintMarks(QImage &out, const std::optional<NormPoint> &click,
                                 const QList<Redaction> &redactions, const MarkStyle &style,
                                 const std::function<std::optional<QImage>()> &unmarked)
{
    const qint64 width = out.width();
    const qint64 height = out.height();

    QPainter painter;
    if (!painter.begin(&out))
        return unmarked();
    // Boxes first, so a ring over a box stays visible.
    if (!paintBoxes(painter, redactions, style.redaction, width, height))
        return std::nullopt;
    if (click)
        paintRing(painter, *click, style.ring, width, height);
    if (!painter.end())
        return unmarked();
    return out;
}

} // namespace

std::optional<QImage> render(const QImage &image, const std::optional<NormPoint> &click,
                             const QList<Redaction> &redactions, const MarkStyle &style)
{
    const auto unmarked = [&]() -> std::optional<QImage> {
        if (!redactions.isEmpty() || image.isNull())
            return std::nullopt;
        return image;
    };
    QImage out = paintableCopy(image);
    if (out.isNull())
        return unmarked();
    return paintMarks(out, click, redactions, style, unmarked);
}

std::optional<QImage> render(QImage &&image, const std::optional<NormPoint> &click,
                             const QList<Redaction> &redactions, const MarkStyle &style)
{
    if (image.isNull() || image.format() != paintableFormat(image))
        return render(static_cast<const QImage &>(image), click, redactions, style);
    QImage out = std::move(image);
    // Writing the ratio (and painting) copies the pixels first only when
    // someone else still holds them.
    out.setDevicePixelRatio(1.0);
    // A failure to paint leaves the pixels as they were.
    const auto unmarked = [&]() -> std::optional<QImage> {
        if (!redactions.isEmpty())
            return std::nullopt;
        return out;
    };
    return paintMarks(out, click, redactions, style, unmarked);
}

namespace Bands {

bool paintBoxes(QPainter &painter, qint64 width, qint64 height, const QList<Redaction> &redactions,
                const MarkStyle &style)
{
    return StepRenderer::paintBoxes(painter, redactions, style.redaction, width, height);
}

std::optional<QList<std::pair<qint64, qint64>>> boxRows(qint64 width, qint64 height,
                                                        const QList<Redaction> &redactions)
{
    QList<std::pair<qint64, qint64>> rows;
    for (const Redaction &redaction : redactions) {
        const NormRect box = redaction.rect.clamped();
        if (!box.isFinite())
            return std::nullopt;
        const PixelRect px = box.pixelRect(width, height);
        if (px.width > 0 && px.height > 0)
            rows.append({px.y, px.y + px.height});
    }
    return rows;
}

std::pair<qint64, qint64> ringRows(qint64 width, qint64 height,
                                   const std::optional<NormPoint> &click)
{
    if (!click)
        return {0, 0};
    const NormPoint at = click->clamped();
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return {0, 0};
    const double r = ringRadius(width, height);
    // The halo's outer edge, a pixel of smoothing and one to spare.
    const double reach = r + (ringLineWidth(r) + 4) / 2 + 2;
    const double centre = at.y * double(height);
    const qint64 first = std::clamp<qint64>(qint64(std::floor(centre - reach)), 0, height);
    const qint64 last = std::clamp<qint64>(qint64(std::ceil(centre + reach)) + 1, 0, height);
    return {first, last};
}

void paintRing(QPainter &painter, qint64 width, qint64 height, NormPoint click,
               const MarkStyle &style)
{
    StepRenderer::paintRing(painter, click, style.ring, width, height);
}

} // namespace Bands

} // namespace tavelrow::StepRenderer
