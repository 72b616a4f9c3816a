#include "Tavelrow/ui/pieces/ClampedLabel.h"

#include "Tavelrow/ui/pieces/AccessibleRole.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tavelrow {

namespace {

// The widest a label asks for before it wraps, in average characters.
constexpr int preferredColumns = 60;

} // namespace

ClampedLabel::ClampedLabel(const QString &text, int maximumLines, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maximumLines(std::max(0, maximumLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    AccessibleRole::install<ClampedLabel, QAccessible::StaticText, AccessibleRole::leaf>();
    setAccessibleName(m_text);
}

void ClampedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

void ClampedLabel::setMaximumLines(int lines)
{
    lines = std::max(0, lines);
    if (lines == m_maximumLines)
        return;
    m_maximumLines = lines;
    updateGeometry();
    update();
}

void ClampedLabel::setSecondary(bool secondary)
{
    m_secondary = secondary;
    update();
}

void ClampedLabel::setColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

void ClampedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

ClampedLabel::Laid ClampedLabel::layOut(int width) const
{
    Laid laid;
    if (m_text.isEmpty() || width <= 0)
        return laid;
    const QFontMetrics metrics(font());
    // Explicit line breaks start new paragraphs; each wraps at the width.
    const QStringList paragraphs = m_text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString &paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool first = true;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (m_maximumLines > 0 && laid.lines.size() == m_maximumLines - 1) {
                // The last allowed line shows the rest of its paragraph,
                // elided when it does not fit or when more lines follow.
                const QString rest = paragraph.mid(line.textStart()).simplified();
                QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
                const QChar ellipsis(0x2026);
                if (shown == rest && p + 1 < paragraphs.size()) {
                    const int room = width - metrics.horizontalAdvance(ellipsis);
                    shown = metrics.elidedText(rest, Qt::ElideRight, room);
                    if (!shown.endsWith(ellipsis))
                        shown += ellipsis;
                }
                laid.truncated = shown != rest;
                laid.lines << shown;
                layout.endLayout();
                return laid;
            }
            laid.lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            first = false;
        }
        layout.endLayout();
        if (first)
            laid.lines << QString(); // an empty paragraph is an empty line
    }
    return laid;
}

QStringList ClampedLabel::visibleLines(int width) const
{
    return layOut(width).lines;
}

bool ClampedLabel::isTruncated() const
{
    return layOut(contentsRect().width()).truncated;
}

int ClampedLabel::heightForWidth(int width) const
{
    // Layouts may ask with more width than the label will ever take.
    width = std::min(width, maximumWidth());
    const QMargins m = contentsMargins();
    const qsizetype lines =
        std::max<qsizetype>(1, layOut(width - m.left() - m.right()).lines.size());
    return int(lines) * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

QSize ClampedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int natural = 0;
    for (const QString &paragraph : m_text.split(u'\n'))
        natural = std::max(natural, metrics.horizontalAdvance(paragraph));
    const QMargins m = contentsMargins();
    const int widest = maximumWidth() < QWIDGETSIZE_MAX
        ? maximumWidth() - m.left() - m.right()
        : metrics.averageCharWidth() * preferredColumns;
    const int width = std::min(natural + 1, widest);
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

QSize ClampedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    return QSize(metrics.horizontalAdvance(QStringLiteral("Wxyz…")) + m.left() + m.right(),
                 metrics.lineSpacing() + m.top() + m.bottom());
}

void ClampedLabel::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    const Laid laid = layOut(area.width());
    QPainter painter(this);
    painter.setFont(font());
    QColor colour = m_colour;
    if (!colour.isValid())
        colour =
            m_secondary ? Style::secondaryText(palette()) : palette().color(QPalette::WindowText);
    if (!isEnabled())
        colour = palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.setPen(colour);
    const QFontMetrics metrics(font());
    int y = area.top();
    for (const QString &line : laid.lines) {
        const QRect row(area.left(), y, area.width(), metrics.lineSpacing());
        painter.drawText(row, int(m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
}

void ClampedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace tavelrow
