#include "Tavelrow/ui/window/Sidebar.h"
#include "Tavelrow/ui/window/SidebarDelegate.h"

#include "Tavelrow/ui/window/RecordingRow.h"
#include "Tavelrow/ui/window/SidebarMetrics.h"
#include "Tavelrow/ui/window/SidebarModel.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavelrow {

namespace {

using Kind = SidebarModel::Kind;

constexpr int iconSize = 16;
constexpr int iconSpacing = 8;
// Extra space above a heading that follows other rows.
constexpr int sectionGap = 10;

Kind kindOf(const QModelIndex &index)
{
    return Kind(index.data(SidebarModel::KindRole).toInt());
}

int rowWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

QColor secondary(const QPalette &palette)
{
    return Style::secondaryText(palette);
}

void paintBadge(QPainter &painter, const QRect &content, int count, const QColor &fill,
                const QColor &text)
{
    const QFont font = SidebarMetrics::headerFont();
    const QFontMetrics metrics(font);
    const QString label = QString::number(count);
    const int height = metrics.height() + 2;
    const int width = std::max(height, metrics.horizontalAdvance(label) + 12);
    const QRectF badge(content.right() + 1 - width, content.center().y() + 1 - height / 2.0, width,
                       height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(badge, height / 2.0, height / 2.0);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(badge, Qt::AlignCenter, label);
    painter.restore();
}

} // namespace

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QPalette &palette = option.palette;
    const Kind kind = kindOf(index);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The chosen row is drawn in full accent while the list has the keyboard
    // focus, and as a light tint otherwise, so it does not compete with the
    // selection of the page beside it.
    const bool strong = option.widget && option.widget->hasFocus();
    QColor text = palette.color(QPalette::Text);
    QColor detail = secondary(palette);

    painter->save();
    if (selected) {
        const QColor fill =
            strong ? Style::accentFill(palette) : Style::withOpacity(Style::accent(palette), 0.22);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(SidebarMetrics::highlightRect(option.rect)), 6, 6);
        if (strong)
            text = palette.color(QPalette::HighlightedText);
        // The date line a little quieter than the title, yet readable on
        // the fill.
        detail = Style::readable(Style::withOpacity(text, 0.8),
                                 {Style::blend(fill, Sidebar::background(palette))});
    }

    const QRect content = SidebarMetrics::contentRect(option.rect);
    switch (kind) {
    case Kind::header: {
        painter->setFont(SidebarMetrics::headerFont());
        painter->setPen(secondary(palette));
        const QRect textRect = content.adjusted(0, index.row() > 0 ? sectionGap : 0, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        break;
    }
    case Kind::placeholder:
        painter->setFont(SidebarMetrics::rowFont());
        painter->setPen(secondary(palette));
        painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        break;
    case Kind::recording:
        RecordingRow::paint(*painter, option.rect, index.data().toString(),
                            index.data(SidebarModel::DetailRole).toString(),
                            index.data(SidebarModel::LiveRole).toBool(), text, detail);
        break;
    case Kind::setup:
    case Kind::help: {
        const QColor tint = selected && strong ? text : Style::accent(palette);
        const QRect iconRect(content.left(), content.center().y() + 1 - iconSize / 2, iconSize,
                             iconSize);
        painter->drawPixmap(iconRect,
                            Symbols::pixmap(index.data(SidebarModel::SymbolRole).toString(),
                                            iconSize, tint,
                                            painter->device()->devicePixelRatioF()));
        const int badge = index.data(SidebarModel::BadgeRole).toInt();
        QRect textRect = content.adjusted(iconSize + iconSpacing, 0, 0, 0);
        if (badge > 0) {
            QColor fill = secondary(palette);
            fill.setAlphaF(0.35);
            paintBadge(*painter, content, badge, fill, text);
            textRect.setRight(textRect.right() - 32);
        }
        painter->setFont(SidebarMetrics::rowFont());
        painter->setPen(text);
        painter->drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(SidebarMetrics::rowFont())
                .elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
        break;
    }
    }
    painter->restore();
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = rowWidth(option);
    const int padding =
        2 * SidebarMetrics::rowVerticalPadding + 2 * SidebarMetrics::textVerticalPadding;
    switch (kindOf(index)) {
    case Kind::header:
        return {width,
                QFontMetrics(SidebarMetrics::headerFont()).height() + padding
                    + (index.row() > 0 ? sectionGap : 0)};
    case Kind::recording:
        return RecordingRow::sizeHint(index.data().toString(),
                                      index.data(SidebarModel::LiveRole).toBool(), width);
    case Kind::placeholder:
    case Kind::setup:
    case Kind::help:
        break;
    }
    return {width, std::max(iconSize, QFontMetrics(SidebarMetrics::rowFont()).height()) + padding};
}

} // namespace tavelrow
