#include "Tavelrow/ui/pieces/Chip.h"

#include "Tavelrow/ui/pieces/AccessibleRole.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavelrow {

Chip::Chip(const QString &text, const QString &symbol, QColor tint, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_symbol(symbol)
    , m_tint(tint)
{
    QFont font = Style::captionFont();
    font.setWeight(QFont::Medium);
    setFont(font);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Read as the label it looks like; the symbol says nothing more.
    AccessibleRole::install<Chip, QAccessible::StaticText, AccessibleRole::leaf>();
    setAccessibleName(text);
}

void Chip::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Chip::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void Chip::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

int Chip::symbolSize() const
{
    return m_symbol.isEmpty() ? 0 : QFontMetrics(font()).height();
}

// Padding plus, with a symbol, the symbol and the gap after it.
int Chip::leadingWidth() const
{
    return horizontalPadding + (m_symbol.isEmpty() ? 0 : symbolSize() + spacing);
}

QRect Chip::symbolRect() const
{
    const int size = symbolSize();
    if (size == 0)
        return {};
    return QRect(horizontalPadding, (height() - size) / 2, size, size);
}

QRect Chip::textRect() const
{
    const int left = leadingWidth();
    return QRect(left, 0, std::max(0, width() - left - horizontalPadding), height());
}

QString Chip::shownText() const
{
    return QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, textRect().width());
}

QSize Chip::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_text) + 1;
    return QSize(leadingWidth() + textWidth + horizontalPadding,
                 metrics.height() + 2 * verticalPadding);
}

QSize Chip::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const int shortest = std::min(metrics.horizontalAdvance(m_text) + 1,
                                  metrics.horizontalAdvance(QStringLiteral("Ab…")));
    return QSize(leadingWidth() + shortest + horizontalPadding,
                 metrics.height() + 2 * verticalPadding);
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, Style::withOpacity(m_tint, fillOpacity));

    // The tint itself may be too pale (or too deep) to read on its capsule.
    const QColor ink = Style::tintText(m_tint, palette());
    if (!m_symbol.isEmpty()) {
        const QRect place = symbolRect();
        painter.drawPixmap(place.topLeft(),
                           Symbols::pixmap(m_symbol, place.width(), ink, devicePixelRatioF()));
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
}

void Chip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace tavelrow
