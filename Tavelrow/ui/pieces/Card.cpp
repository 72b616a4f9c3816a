#include "Tavelrow/ui/pieces/Card.h"

#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/SymbolView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavelrow {

Card::Card(const QString &title, const QString &symbol, QColor tint, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    const QFont headline = Style::headlineFont();
    m_symbol = new SymbolView(symbol, m_tint, QFontMetrics(headline).height(), this);
    m_symbol->setVisible(!symbol.isEmpty());
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(headline);
    m_title->setWordWrap(true);
    header->addWidget(m_symbol, 0, Qt::AlignVCenter);
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    outer->addLayout(header);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    outer->addLayout(m_body);

    setAccessibleName(title);
}

void Card::addWidget(QWidget *widget, int stretch, Qt::Alignment alignment)
{
    m_body->addWidget(widget, stretch, alignment);
}

void Card::addLayout(QLayout *layout, int stretch)
{
    m_body->addLayout(layout, stretch);
}

QString Card::title() const
{
    return m_title->text();
}

void Card::setTitle(const QString &title)
{
    if (title == m_title->text())
        return;
    m_title->setText(title);
    setAccessibleName(title);
}

QString Card::symbol() const
{
    return m_symbol->symbol();
}

void Card::setSymbol(const QString &symbol)
{
    m_symbol->setSymbol(symbol);
    m_symbol->setVisible(!symbol.isEmpty());
}

void Card::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    m_symbol->setTint(tint);
    update();
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath fill;
    fill.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(fill, Style::withOpacity(m_tint, fillOpacity));
    // A 1 px line inside the edge: the path runs half a pixel in.
    QPainterPath edge;
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.setPen(QPen(Style::withOpacity(m_tint, strokeOpacity), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
}

} // namespace tavelrow
