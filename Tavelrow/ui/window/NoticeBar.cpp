#include "Tavelrow/ui/window/NoticeBar.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/SymbolView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace tavelrow {

namespace {

constexpr int padding = 10;

} // namespace

NoticeBar::NoticeBar(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_symbol(new SymbolView(QStringLiteral("info.circle.fill"), Style::accent(palette()),
                              QFontMetrics(font()).height(), this))
    , m_label(new ClampedLabel(QString(), maximumLines, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    layout->addWidget(m_label, 1);
    connect(&m_model, &AppModel::lastNoticeChanged, this, &NoticeBar::refresh);
    refresh();
}

QString NoticeBar::text() const
{
    return m_label->text();
}

QStringList NoticeBar::shownLines() const
{
    return m_label->visibleLines(m_label->width());
}

void NoticeBar::refresh()
{
    const std::optional<QString> &notice = m_model.lastNotice();
    const QString text = notice.value_or(QString());
    if (text != m_label->text()) {
        m_label->setText(text);
        // Read as the notice itself; the symbol is decoration.
        setAccessibleName(text);
        // The bar's height follows the label's lines; the column's layout
        // learns of that only from the bar itself.
        updateGeometry();
    }
    setVisible(notice.has_value());
}

void NoticeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Set off from the page above by a hairline, like a status bar.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(QRect(0, 0, width(), 1), Style::withOpacity(Style::primary(palette()), 0.12));
}

void NoticeBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        m_symbol->setTint(Style::accent(palette()));
    QWidget::changeEvent(event);
}

} // namespace tavelrow
