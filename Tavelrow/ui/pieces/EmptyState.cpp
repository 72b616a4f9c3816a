#include "Tavelrow/ui/pieces/EmptyState.h"

#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/SymbolView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tavelrow {

EmptyState::EmptyState(const QString &title, const QString &symbol, const QString &description,
                       QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);

    m_symbol = new SymbolView(symbol, Style::secondaryText(palette()), symbolSize, this);
    m_symbol->setVisible(!symbol.isEmpty());

    m_title = new ClampedLabel(title, 0, this);
    QFont titleFont = Style::title2Font();
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setMaximumWidth(maximumTextWidth);

    m_description = new ClampedLabel(description, 0, this);
    m_description->setSecondary(true);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setMaximumWidth(maximumTextWidth);

    layout->addStretch(1);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(m_description, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    setAccessibleName(title);
    setAccessibleDescription(description);
}

QString EmptyState::title() const
{
    return m_title->text();
}

QString EmptyState::symbol() const
{
    return m_symbol->symbol();
}

QString EmptyState::description() const
{
    return m_description->text();
}

void EmptyState::set(const QString &title, const QString &symbol, const QString &description)
{
    m_title->setText(title);
    m_symbol->setSymbol(symbol);
    m_symbol->setVisible(!symbol.isEmpty());
    m_description->setText(description);
    setAccessibleName(title);
    setAccessibleDescription(description);
}

void EmptyState::changeEvent(QEvent *event)
{
    // The symbol's grey follows the palette (light or dark).
    if (event->type() == QEvent::PaletteChange)
        m_symbol->setTint(Style::secondaryText(palette()));
    QWidget::changeEvent(event);
}

} // namespace tavelrow
