#include "Tavelrow/ui/pieces/KeyCap.h"

#include "Tavelrow/ui/pieces/AccessibleRole.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavelrow {

KeyCap::KeyCap(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QFont font = Style::calloutFont();
    font.setWeight(QFont::Medium);
    setFont(Style::monospaced(font));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AccessibleRole::install<KeyCap, QAccessible::StaticText, AccessibleRole::leaf>();
    setAccessibleName(text);
}

void KeyCap::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize KeyCap::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text) + 2 * horizontalPadding + 1,
                 metrics.height() + 2 * verticalPadding);
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Style::primary(palette());
    const QRectF box = rect();
    QPainterPath fill;
    fill.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(fill, Style::withOpacity(ink, fillOpacity));
    QPainterPath edge;
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.setPen(QPen(Style::withOpacity(ink, strokeOpacity), 1.0));
    painter.drawPath(edge);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

void KeyCap::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace tavelrow
