#include "Tavelrow/ui/window/RecordingRow.h"

#include "Tavelrow/ui/pieces/LineLimit.h"
#include "Tavelrow/ui/window/SidebarMetrics.h"
#include "Tavelrow/ui/pieces/Symbols.h"
#include "TavelrowKit/DateText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QSize>

namespace tavelrow {

namespace {

constexpr int titleLineLimit = 2;
// Between the title block and the detail line.
constexpr int lineSpacing = 2;
// Between the live dot and the title.
constexpr int dotSpacing = 5;

int dotDiameter()
{
    return QFontMetrics(SidebarMetrics::rowFont()).ascent();
}

int titleWidth(bool live, int contentWidth)
{
    return contentWidth - (live ? dotDiameter() + dotSpacing : 0);
}

} // namespace

QString RecordingRow::title() const
{
    return recording.displayTitle();
}

QString RecordingRow::detail(const QLocale &locale, const QTimeZone &zone) const
{
    return recording.stepCountText() + QStringLiteral(" · ")
        + DateText::dateAndTime(recording.created, DateText::MonthName::abbreviated, locale, zone);
}

QString RecordingRow::accessibleText(const QLocale &locale, const QTimeZone &zone) const
{
    QString text = title() + QStringLiteral(", ") + detail(locale, zone);
    if (live)
        text.prepend(QStringLiteral("Recording, "));
    return text;
}

QSize RecordingRow::sizeHint(const QString &title, bool live, int width)
{
    const QRect content = SidebarMetrics::contentRect(QRect(0, 0, width, 0));
    const QFont rowFont = SidebarMetrics::rowFont();
    const int titleLines = int(
        LineLimit::lines(title, rowFont, titleWidth(live, content.width()), titleLineLimit).size());
    const int height = titleLines * QFontMetrics(rowFont).lineSpacing() + lineSpacing
        + QFontMetrics(SidebarMetrics::detailFont()).height();
    return {width,
            height + 2 * SidebarMetrics::rowVerticalPadding
                + 2 * SidebarMetrics::textVerticalPadding};
}

void RecordingRow::paint(QPainter &painter, const QRect &rect, const QString &title,
                         const QString &detail, bool live, const QColor &textColor,
                         const QColor &secondaryColor)
{
    const QRect content = SidebarMetrics::contentRect(rect).adjusted(
        0, SidebarMetrics::textVerticalPadding, 0, -SidebarMetrics::textVerticalPadding);
    const QFont rowFont = SidebarMetrics::rowFont();
    const QFontMetrics rowMetrics(rowFont);
    const QStringList lines =
        LineLimit::lines(title, rowFont, titleWidth(live, content.width()), titleLineLimit);
    const int titleHeight = int(lines.size()) * rowMetrics.lineSpacing();

    painter.save();
    int x = content.left();
    if (live) {
        const int d = dotDiameter();
        const QRect dot(x, content.top() + (titleHeight - d) / 2, d, d);
        painter.drawPixmap(dot,
                           Symbols::pixmap(QStringLiteral("record.circle.fill"), d,
                                           SidebarMetrics::liveDotColor(),
                                           painter.device()->devicePixelRatioF()));
        x += d + dotSpacing;
    }
    painter.setFont(rowFont);
    painter.setPen(textColor);
    int y = content.top();
    for (const QString &line : lines) {
        painter.drawText(QRect(x, y, content.right() - x + 1, rowMetrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += rowMetrics.lineSpacing();
    }
    y += lineSpacing;
    const QFont detailFont = SidebarMetrics::detailFont();
    const QFontMetrics detailMetrics(detailFont);
    painter.setFont(detailFont);
    painter.setPen(secondaryColor);
    painter.drawText(QRect(content.left(), y, content.width(), detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(detail, Qt::ElideRight, content.width()));
    painter.restore();
}

} // namespace tavelrow
