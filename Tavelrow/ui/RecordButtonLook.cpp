#include "Tavelrow/ui/RecordButtonLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavelrow::RecordButtonLook {

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor red()
{
    return QColor(235, 41, 36);
}

QFont titleFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

QFont captionFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

int symbolSize()
{
    return QFontMetrics(titleFont()).height() * 5 / 4;
}

void paintRecordSymbol(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    const qreal stroke = std::max(1.5, side / 12);
    const QPointF centre = rect.center();
    const qreal outer = side / 2 - stroke / 2;
    painter.setPen(QPen(color, stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, outer, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal inner = side * 0.24;
    painter.drawEllipse(centre, inner, inner);
    painter.restore();
}

void paintStopSymbol(QPainter &painter, const QRectF &rect, const QColor &color, const QColor &background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    const QPointF centre = rect.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, side / 2, side / 2);
    const qreal square = side * 0.36;
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(centre.x() - square / 2, centre.y() - square / 2, square, square), square * 0.18,
                            square * 0.18);
    painter.restore();
}

} // namespace tavelrow::RecordButtonLook
