#include "Tavelrow/ui/NoticeSymbol.h"

#include <QPainter>

namespace tavelrow::NoticeSymbol {

void paint(QPainter &painter, const QRectF &rect, const QColor &disc, const QColor &mark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    const QPointF c = rect.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(c, side / 2, side / 2);
    painter.setBrush(mark);
    const qreal dot = side * 0.075;
    painter.drawEllipse(QPointF(c.x(), c.y() - side * 0.22), dot, dot);
    const qreal stem = side * 0.13;
    painter.drawRoundedRect(QRectF(c.x() - stem / 2, c.y() - side * 0.08, stem, side * 0.34), stem / 2, stem / 2);
    painter.restore();
}

} // namespace tavelrow::NoticeSymbol
