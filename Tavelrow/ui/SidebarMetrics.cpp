#include "Tavelrow/ui/SidebarMetrics.h"

#include <QApplication>

namespace tavelrow::SidebarMetrics {

QFont rowFont()
{
    return QApplication::font();
}

QFont detailFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QFont headerFont()
{
    QFont font = detailFont();
    font.setBold(true);
    return font;
}

QColor liveDotColor()
{
    return QColor(235, 41, 36);
}

QRect highlightRect(const QRect &row)
{
    return row.adjusted(rowHorizontalInset, rowVerticalPadding, -rowHorizontalInset, -rowVerticalPadding);
}

QRect contentRect(const QRect &row)
{
    return highlightRect(row).adjusted(textHorizontalPadding, 0, -textHorizontalPadding, 0);
}

} // namespace tavelrow::SidebarMetrics
