#include "Tavelrow/ui/window/SidebarMetrics.h"

#include "Tavelrow/ui/pieces/Style.h"

namespace tavelrow::SidebarMetrics {

QFont rowFont()
{
    return Style::bodyFont();
}

QFont detailFont()
{
    return Style::captionFont();
}

QFont headerFont()
{
    QFont font = Style::captionFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor liveDotColor()
{
    return Style::red();
}

QRect highlightRect(const QRect &row)
{
    return row.adjusted(rowHorizontalInset, rowVerticalPadding, -rowHorizontalInset,
                        -rowVerticalPadding);
}

QRect contentRect(const QRect &row)
{
    return highlightRect(row).adjusted(textHorizontalPadding, 0, -textHorizontalPadding, 0);
}

} // namespace tavelrow::SidebarMetrics
