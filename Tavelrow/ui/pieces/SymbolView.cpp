#include "Tavelrow/ui/pieces/SymbolView.h"

#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"

#include <QPainter>

namespace tavelrow {

SymbolView::SymbolView(const QString &symbol, const QColor &tint, int size, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_size(std::max(1, size))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void SymbolView::setSymbolSize(int size)
{
    size = std::max(1, size);
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

QSize SymbolView::sizeHint() const
{
    return QSize(m_size, m_size);
}

QSize SymbolView::minimumSizeHint() const
{
    return sizeHint();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    const QColor colour = m_tint.isValid() ? m_tint : Style::primary(palette());
    const QPixmap glyph = Symbols::pixmap(m_symbol, m_size, colour, devicePixelRatioF());
    if (glyph.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QPoint((width() - m_size) / 2, (height() - m_size) / 2), glyph);
}

} // namespace tavelrow
