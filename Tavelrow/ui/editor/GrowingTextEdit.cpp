#include "Tavelrow/ui/editor/GrowingTextEdit.h"

#include "Tavelrow/ui/pieces/Style.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tavelrow {

GrowingTextEdit::GrowingTextEdit(int minLines, int maxLines, QWidget *parent)
    : QTextEdit(parent)
    , m_minLines(minLines)
    , m_maxLines(std::max(minLines, maxLines))
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_showing)
            emit textEdited(toPlainText());
    });
    fitHeight();
}

void GrowingTextEdit::showText(const QString &text)
{
    if (toPlainText() == text)
        return;
    const int position = textCursor().position();
    {
        QScopedValueRollback guard(m_showing, true);
        setPlainText(text);
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(toPlainText().size())));
    setTextCursor(cursor);
}

void GrowingTextEdit::fitHeight()
{
    const int lineHeight = fontMetrics().lineSpacing();
    const int margins = int(std::ceil(document()->documentMargin() * 2));
    const int frame = frameWidth() * 2 + contentsMargins().top() + contentsMargins().bottom();
    // The document's own height once laid out at the viewport's width.
    document()->setTextWidth(viewport()->width());
    const int content = int(std::ceil(document()->documentLayout()->documentSize().height()));
    const int low = m_minLines * lineHeight + margins;
    const int high = m_maxLines * lineHeight + margins;
    setFixedHeight(std::clamp(content, low, high) + frame);
    setVerticalScrollBarPolicy(content > high ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool GrowingTextEdit::event(QEvent *event)
{
    const bool handled = QTextEdit::event(event);
    // The field's own paint draws its frame (the text is the viewport's).
    // The frame is drawn over: while the field has the focus in the accent
    // colour, which the style does not do for a multi-line field, otherwise
    // in an edge colour that can be seen, as the style's frame can hardly be
    // on a light base and not at all on a dark one.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        const int width = hasFocus() ? focusRingWidth : 1;
        painter.setPen(QPen(hasFocus() ? Style::accent(palette()) : Style::fieldEdge(palette()),
                            width));
        const qreal inset = width / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 2, 2);
    }
    return handled;
}

void GrowingTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    update();
}

void GrowingTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    update();
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void GrowingTextEdit::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}

} // namespace tavelrow
