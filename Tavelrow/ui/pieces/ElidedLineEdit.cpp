#include "Tavelrow/ui/pieces/ElidedLineEdit.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tavelrow {

namespace {

// QLineEdit's own margins around its line of text.
constexpr int horizontalMargin = 2;

} // namespace

QRect ElidedLineEdit::lineRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(metrics.boundingRect(text()).height(), metrics.height());
    const int top = contents.y() + (contents.height() - lineHeight + 1) / 2;
    return QRect(contents.x() + horizontalMargin, top, contents.width() - 2 * horizontalMargin,
                 lineHeight);
}

bool ElidedLineEdit::showsElided() const
{
    return !hasFocus() && !text().isEmpty() && echoMode() == QLineEdit::Normal
        && fontMetrics().horizontalAdvance(text()) > lineRect().width();
}

QString ElidedLineEdit::shownText() const
{
    if (!showsElided())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, lineRect().width());
}

void ElidedLineEdit::focusOutEvent(QFocusEvent *event)
{
    // Switching to another window is no end of editing: the place stays.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setCursorPosition(0);
    QLineEdit::focusOutEvent(event);
}

void ElidedLineEdit::paintEvent(QPaintEvent *event)
{
    if (!showsElided()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect line = lineRect();
    painter.setClipRect(line.adjusted(-horizontalMargin, 0, horizontalMargin, 0));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPoint(line.x(), line.y() + fontMetrics().ascent()), shownText());
}

} // namespace tavelrow
