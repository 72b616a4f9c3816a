#include "Tavelrow/ui/NoticeBar.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/LineLimit.h"
#include "Tavelrow/ui/NoticeSymbol.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace tavelrow {

namespace {

constexpr int padding = 10;
constexpr int spacing = 8;
constexpr int maxLines = 2;
// Width assumed before the bar has been laid out.
constexpr int defaultWidth = 600;

int symbolSize(const QFont &font)
{
    return QFontMetrics(font).height();
}

} // namespace

NoticeBar::NoticeBar(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QString());
    connect(&m_model, &AppModel::lastNoticeChanged, this, &NoticeBar::refresh);
    refresh();
}

void NoticeBar::refresh()
{
    const std::optional<QString> &notice = m_model.lastNotice();
    const QString text = notice.value_or(QString());
    if (text != m_text) {
        m_text = text;
        // Read as the notice itself, the symbol being decoration.
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    setVisible(notice.has_value());
}

int NoticeBar::textWidth(int width) const
{
    return width - 2 * padding - symbolSize(font()) - spacing;
}

QStringList NoticeBar::linesAt(int width) const
{
    return LineLimit::lines(m_text, font(), textWidth(width), maxLines);
}

QStringList NoticeBar::shownLines() const
{
    return linesAt(width());
}

int NoticeBar::heightForWidth(int width) const
{
    const int lines = int(linesAt(width).size());
    const int textHeight = lines * QFontMetrics(font()).lineSpacing();
    return 2 * padding + std::max(symbolSize(font()), textHeight);
}

QSize NoticeBar::sizeHint() const
{
    const int width = this->width() > 0 && isVisible() ? this->width() : defaultWidth;
    return {width, heightForWidth(width)};
}

QSize NoticeBar::minimumSizeHint() const
{
    return {2 * padding + symbolSize(font()) + spacing + 40, heightForWidth(defaultWidth)};
}

void NoticeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    // A bar set off from the page above it, like a status bar.
    painter.fillRect(rect(), pal.color(QPalette::Window));
    QColor line = pal.color(QPalette::Text);
    line.setAlphaF(0.12);
    painter.fillRect(QRect(0, 0, width(), 1), line);

    const QFontMetrics metrics(font());
    const int symbol = symbolSize(font());
    const QStringList lines = shownLines();
    const int textHeight = int(lines.size()) * metrics.lineSpacing();
    const int contentHeight = std::max(symbol, textHeight);
    const int top = (height() - contentHeight) / 2;
    NoticeSymbol::paint(painter, QRectF(padding, top + (contentHeight - symbol) / 2.0, symbol, symbol),
                        pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText));
    painter.setPen(pal.color(QPalette::WindowText));
    int y = top + (contentHeight - textHeight) / 2;
    const int x = padding + symbol + spacing;
    for (const QString &text : lines) {
        painter.drawText(QRect(x, y, textWidth(width()), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        y += metrics.lineSpacing();
    }
}

} // namespace tavelrow
