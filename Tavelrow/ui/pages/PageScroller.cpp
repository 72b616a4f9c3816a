#include "Tavelrow/ui/pages/PageScroller.h"

#include "Tavelrow/ui/pieces/Style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tavelrow {

PageScroller::PageScroller(QWidget *page, const QString &name, QWidget *parent)
    : QScrollArea(parent)
    , m_page(page)
{
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The page with its margins, capped in width; whatever width is left
    // over goes to the stretch on its right.
    auto *frame = new QWidget(content);
    frame->setMaximumWidth(maximumPageWidth);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    column->addWidget(m_page);
    column->addStretch(1);

    row->addWidget(frame, 1);
    row->addStretch(0);
    setWidget(content);
    // The page draws on the window's background, like the rest of the column.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

int PageScroller::hiddenHeight() const
{
    // Measured as if no scroll bar took width from the page: once the view
    // is tall enough there is none.
    const QWidget *content = widget();
    const QSize view = maximumViewportSize();
    const int needed = content->hasHeightForWidth() ? content->heightForWidth(view.width())
                                                    : content->sizeHint().height();
    return std::max(0, needed - view.height());
}

// Paints the viewport, under the page: the ring shows in the margins.
void PageScroller::paintEvent(QPaintEvent *event)
{
    QScrollArea::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Style::accent(palette()), focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = focusRingWidth / 2.0;
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset), 4,
                            4);
}

void PageScroller::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    viewport()->update();
}

void PageScroller::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace tavelrow
