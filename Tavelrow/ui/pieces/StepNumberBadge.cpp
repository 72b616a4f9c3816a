#include "Tavelrow/ui/pieces/StepNumberBadge.h"

#include "Tavelrow/ui/pieces/Style.h"

#include <QPainter>

namespace tavelrow {

StepNumberBadge::StepNumberBadge(int number, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StepNumberBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Style::withOpacity(Style::accent(palette()), 0.18));
    painter.drawEllipse(rect());
    QFont font = Style::calloutFont();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}

} // namespace tavelrow
