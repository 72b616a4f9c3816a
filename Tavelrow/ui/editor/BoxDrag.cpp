#include "Tavelrow/ui/editor/BoxDrag.h"

#include <QLineF>

namespace tavelrow {

void BoxDrag::setDrawing(bool drawing)
{
    m_drawing = drawing;
    if (!drawing)
        cancel();
}

void BoxDrag::press(QPointF point, QSizeF shownSize)
{
    cancel();
    if (!m_drawing)
        return;
    m_pressed = true;
    m_start = point;
    m_now = point;
    m_size = shownSize;
}

void BoxDrag::move(QPointF point)
{
    if (!m_pressed)
        return;
    m_now = point;
    if (!m_dragging && QLineF(m_start, m_now).length() >= minimumDistance)
        m_dragging = true;
}

std::optional<NormRect> BoxDrag::release(QPointF point)
{
    move(point);
    const bool add = m_drawing && m_dragging && m_size.width() > 0 && m_size.height() > 0;
    const QPointF start = m_start;
    const QSizeF size = m_size;
    cancel();
    if (!add)
        return std::nullopt;
    return NormRect::spanning(NormPoint{start.x() / size.width(), start.y() / size.height()},
                              NormPoint{point.x() / size.width(), point.y() / size.height()});
}

void BoxDrag::cancel()
{
    m_pressed = false;
    m_dragging = false;
}

std::optional<QRectF> BoxDrag::preview() const
{
    if (!m_dragging)
        return std::nullopt;
    return QRectF(m_start, m_now).normalized();
}

} // namespace tavelrow
