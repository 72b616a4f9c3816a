#include "Tavelrow/ui/pages/PageScroller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavelrow {

PageScroller::PageScroller(QWidget *page, QWidget *parent)
    : QScrollArea(parent)
    , m_page(page)
{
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

} // namespace tavelrow
