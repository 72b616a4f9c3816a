#include "Tavelrow/ui/editor/StepRowDelegate.h"

#include "Tavelrow/ui/editor/StepListModel.h"
#include "Tavelrow/ui/editor/ThumbnailCache.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"
#include "TavelrowKit/StepKind.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace tavelrow {

namespace {

constexpr int sidePadding = 8;
constexpr int verticalPadding = 4;
constexpr int badgeSize = 26;
constexpr int badgeGap = 10;
constexpr int itemGap = 5;
constexpr int maxCaptionLines = 3;
constexpr int thumbnailMaxHeight = 84;
constexpr qreal thumbnailRadius = 5;
constexpr int labelIconGap = 4;
constexpr qreal focusRingWidth = 2;
constexpr qreal focusRingInset = 1;
constexpr qreal focusRingRadius = 5;

QFont badgeFont()
{
    QFont font = Style::monospaced(Style::calloutFont());
    font.setBold(true);
    return font;
}

int textColumnLeft()
{
    return sidePadding + badgeSize + badgeGap;
}

} // namespace

struct StepRowDelegate::Layout {
    QStringList caption;
    int captionHeight = 0;
    QSize thumbnail;
    bool typedLabel = false;
    bool noteLabel = false;
    int labelHeight = 0;
    int textHeight = 0;
};

StepRowDelegate::StepRowDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QStringList StepRowDelegate::captionLines(const QString &caption, const QFont &font, int width)
{
    QStringList lines;
    if (caption.isEmpty() || width <= 0)
        return lines;
    QString text = caption;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    while (lines.size() < maxCaptionLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxCaptionLines - 1) {
            // The last line takes the rest, cut to fit.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(metrics.elidedText(rest.trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(
            text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize StepRowDelegate::assumedThumbnail(const QModelIndex &index) const
{
    const QVariant known = index.data(StepListModel::ThumbnailSizeRole);
    if (known.isValid())
        return known.toSize();
    // Not read yet: most pictures are wider than tall and fill the height.
    return index.data(StepListModel::HasPictureRole).toBool() ? QSize(1, thumbnailMaxHeight)
                                                              : QSize();
}

StepRowDelegate::Layout StepRowDelegate::layout(const QModelIndex &index, int width,
                                                const QSize &thumbnail) const
{
    Layout layout;
    const int textWidth = std::max(1, width - textColumnLeft() - sidePadding);
    const QFont body = Style::bodyFont();
    layout.caption =
        captionLines(index.data(StepListModel::CaptionRole).toString(), body, textWidth);
    layout.captionHeight = int(layout.caption.size()) * QFontMetrics(body).lineSpacing();
    layout.labelHeight = QFontMetrics(Style::captionFont()).height();
    if (!thumbnail.isEmpty())
        layout.thumbnail = ThumbnailCache::fitted(thumbnail, QSize(textWidth, thumbnailMaxHeight));
    else
        layout.typedLabel = index.data(StepListModel::KindRole).toInt() == int(StepKind::typing);
    layout.noteLabel = !index.data(StepListModel::NoteRole).toString().isEmpty();

    QList<int> parts{layout.captionHeight};
    if (!layout.thumbnail.isEmpty())
        parts.append(layout.thumbnail.height());
    if (layout.typedLabel)
        parts.append(layout.labelHeight);
    if (layout.noteLabel)
        parts.append(layout.labelHeight);
    for (int part : parts)
        layout.textHeight += part;
    layout.textHeight += itemGap * int(parts.size() - 1);
    return layout;
}

QSize StepRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = m_view ? m_view->viewport()->width() : option.rect.width();
    const Layout row = layout(index, width, assumedThumbnail(index));
    return QSize(std::max(width, 1), verticalPadding * 2 + std::max(badgeSize, row.textHeight));
}

void StepRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The selection deep enough for its white text to read.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        opt.palette.setColor(group, QPalette::Highlight, Style::accentFill(option.palette));
    // Background and selection only; the content is drawn below.
    opt.text.clear();
    opt.icon = QIcon();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette &palette = opt.palette;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected
        ? Style::readable(Style::withOpacity(palette.color(QPalette::HighlightedText), 0.8),
                          {palette.color(QPalette::Highlight)})
        : Style::secondaryText(palette);

    // Thumbnails are made for the pixel ratio the list is painted at, so
    // they stay sharp on a high-density screen.
    if (auto *steps = qobject_cast<StepListModel *>(m_view ? m_view->model() : nullptr))
        steps->thumbnails().setPixelRatio(painter->device()->devicePixelRatioF());
    const QVariant picture = index.data(StepListModel::ThumbnailRole);
    const QImage thumbnail = picture.value<QImage>();
    const QSize thumbnailSize =
        thumbnail.isNull() ? QSize() : thumbnail.deviceIndependentSize().toSize();
    const QRect rect = opt.rect;
    const Layout row = layout(index, rect.width(), thumbnailSize);
    if (verticalPadding * 2 + std::max(badgeSize, row.textHeight) != rect.height()) {
        // The row was measured before its picture was read: measure again.
        auto *self = const_cast<StepRowDelegate *>(this);
        QMetaObject::invokeMethod(
            self,
            [self, index = QPersistentModelIndex(index)] {
                if (index.isValid())
                    emit self->sizeHintChanged(index);
            },
            Qt::QueuedConnection);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The number on its circle.
    const QRectF badge(rect.left() + sidePadding, rect.top() + verticalPadding, badgeSize,
                       badgeSize);
    QColor circle = selected ? palette.color(QPalette::HighlightedText) : Style::accent(palette);
    circle.setAlphaF(selected ? 0.25f : 0.18f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(circle);
    painter->drawEllipse(badge);
    painter->setFont(badgeFont());
    painter->setPen(text);
    painter->drawText(badge, Qt::AlignCenter,
                      QString::number(index.data(StepListModel::NumberRole).toInt()));

    // The text column.
    const int left = rect.left() + textColumnLeft();
    const int width = rect.right() - sidePadding - left + 1;
    int y = rect.top() + verticalPadding;
    const QFont body = Style::bodyFont();
    const QFontMetrics bodyMetrics(body);
    painter->setFont(body);
    for (const QString &line : row.caption) {
        painter->drawText(QRect(left, y, width, bodyMetrics.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignVCenter, line);
        y += bodyMetrics.lineSpacing();
    }

    const auto drawLabel = [&](const QString &symbol, const QString &label) {
        y += itemGap;
        const QFont font = Style::captionFont();
        const int size = row.labelHeight;
        const QPixmap icon =
            Symbols::pixmap(symbol, size, secondary, painter->device()->devicePixelRatioF());
        painter->drawPixmap(QRect(left, y, size, size), icon);
        painter->setFont(font);
        painter->setPen(secondary);
        painter->drawText(QRect(left + size + labelIconGap, y, width - size - labelIconGap, size),
                          Qt::AlignLeft | Qt::AlignVCenter, label);
        y += size;
    };

    if (!row.thumbnail.isEmpty()) {
        y += itemGap;
        const QRectF target(left, y, row.thumbnail.width(), row.thumbnail.height());
        QPainterPath clip;
        clip.addRoundedRect(target, thumbnailRadius, thumbnailRadius);
        painter->save();
        painter->setClipPath(clip);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, thumbnail);
        painter->restore();
        QColor outline = palette.color(QPalette::WindowText);
        outline.setAlphaF(0.1f);
        painter->setPen(QPen(outline, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(target.adjusted(0.5, 0.5, -0.5, -0.5), thumbnailRadius - 0.5,
                                 thumbnailRadius - 0.5);
        y += row.thumbnail.height();
    } else if (row.typedLabel) {
        drawLabel(QStringLiteral("keyboard"), QStringLiteral("Typed text"));
    }
    if (row.noteLabel)
        drawLabel(QStringLiteral("note.text"), QStringLiteral("Note"));

    // The keyboard's place: a ring inside the row, light on the selection's
    // fill and in the accent colour on a plain row.
    if (opt.state & QStyle::State_HasFocus) {
        const QColor ring =
            selected ? palette.color(QPalette::HighlightedText) : Style::accent(palette);
        painter->setPen(QPen(ring, focusRingWidth));
        painter->setBrush(Qt::NoBrush);
        const qreal inset = focusRingInset + focusRingWidth / 2;
        painter->drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset),
                                 focusRingRadius, focusRingRadius);
    }

    painter->restore();
}

} // namespace tavelrow
