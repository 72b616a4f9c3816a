#include "Tavelrow/ui/editor/PictureMarks.h"

#include "TavelrowKit/StepRenderer.h"

#include <algorithm>

namespace tavelrow::PictureMarks {

ClickMark clickMark(QSize pixelSize, QSizeF shownSize, NormPoint click)
{
    ClickMark mark;
    mark.pixelRadius = StepRenderer::ringRadius(pixelSize.width(), pixelSize.height());
    mark.radius =
        pixelSize.width() > 0 ? mark.pixelRadius / pixelSize.width() * shownSize.width() : 0;
    mark.redWidth = std::max(2.0, 0.2 * mark.radius);
    mark.centre = QPointF(click.x * shownSize.width(), click.y * shownSize.height());
    return mark;
}

QRectF boxRect(const NormRect &box, QSizeF shownSize)
{
    return QRectF(box.x * shownSize.width(), box.y * shownSize.height(),
                  box.width * shownSize.width(), box.height * shownSize.height());
}

QRectF removeButtonRect(const QRectF &box, QSizeF shownSize, double buttonSize)
{
    constexpr double offset = 8;
    double left = box.right() + offset - buttonSize;
    double top = box.top() - offset;
    left = std::max(0.0, std::min(left, shownSize.width() - buttonSize));
    top = std::max(0.0, std::min(top, shownSize.height() - buttonSize));
    return QRectF(left, top, buttonSize, buttonSize);
}

QRectF fitted(QSize pixelSize, const QRectF &area)
{
    if (pixelSize.isEmpty() || area.isEmpty())
        return QRectF(area.topLeft(), QSizeF(0, 0));
    const double aspect = double(pixelSize.width()) / pixelSize.height();
    double width = area.width();
    double height = width / aspect;
    if (height > area.height()) {
        height = area.height();
        width = height * aspect;
    }
    return QRectF(area.topLeft(), QSizeF(width, height));
}

} // namespace tavelrow::PictureMarks
