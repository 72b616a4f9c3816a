#include "Tavelrow/ui/pages/PermissionCard.h"

#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/SpokenGroup.h"
#include "Tavelrow/ui/pieces/StepNumberBadge.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavelrow {

PermissionCard::PermissionCard(const QString &title, const QString &symbol, int explanationLines,
                               QWidget *parent)
    : Card(title, symbol, Style::orange(), parent)
{
    m_statusRow = new SpokenGroup(this);
    auto *statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(6);
    const QFont callout = Style::calloutFont();
    m_statusSymbol = new SymbolView(QStringLiteral("circle.dashed"), Style::secondaryText(),
                                    QFontMetrics(callout).height(), m_statusRow);
    m_status = new QLabel(m_statusRow);
    QFont semibold = callout;
    semibold.setWeight(QFont::DemiBold);
    m_status->setFont(semibold);
    statusLayout->addWidget(m_statusSymbol, 0, Qt::AlignVCenter);
    statusLayout->addWidget(m_status, 0, Qt::AlignVCenter);
    statusLayout->addStretch(1);
    addWidget(m_statusRow);

    m_explanation = new ClampedLabel(QString(), explanationLines, this);
    m_explanation->setSecondary(true);
    addWidget(m_explanation);

    m_missingNote = new ClampedLabel(QString(), 0, this);
    m_missingNote->setSecondary(true);
    addWidget(m_missingNote);

    m_stepsBox = new QWidget(this);
    m_stepsLayout = new QVBoxLayout(m_stepsBox);
    m_stepsLayout->setContentsMargins(0, 0, 0, 0);
    m_stepsLayout->setSpacing(6);
    addWidget(m_stepsBox);

    m_buttonRow = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    addWidget(m_buttonRow);

    m_allowed = true; // so the first call below lays the card out
    setAllowed(false);
}

void PermissionCard::setAllowed(bool allowed)
{
    if (allowed == m_allowed)
        return;
    m_allowed = allowed;
    setTint(allowed ? Style::green() : Style::orange());
    m_statusSymbol->setSymbol(allowed ? QStringLiteral("checkmark.circle.fill")
                                      : QStringLiteral("circle.dashed"));
    m_statusSymbol->setTint(allowed ? Style::green() : Style::secondaryText(palette()));
    m_status->setText(allowed ? QStringLiteral("Allowed") : QStringLiteral("Not allowed yet"));
    m_statusRow->setAccessibleName(m_status->text());
    m_missingNote->setVisible(!allowed && !m_missingNote->text().isEmpty());
    m_stepsBox->setVisible(!allowed && !m_steps.isEmpty());
    m_buttonRow->setVisible(!allowed && m_hasButtons);
}

void PermissionCard::setExplanation(const QString &text)
{
    m_explanation->setText(text);
    m_explanation->setAccessibleName(text);
}

QString PermissionCard::explanation() const
{
    return m_explanation->text();
}

void PermissionCard::setMissingNote(const QString &text)
{
    m_missingNote->setText(text);
    m_missingNote->setAccessibleName(text);
    m_missingNote->setVisible(!m_allowed && !text.isEmpty());
}

void PermissionCard::setSteps(const QStringList &steps)
{
    m_steps = steps;
    while (QLayoutItem *item = m_stepsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < steps.size(); ++i) {
        auto *row = new SpokenGroup(m_stepsBox);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(new StepNumberBadge(i + 1, row), 0, Qt::AlignTop);
        auto *text = new ClampedLabel(steps.at(i), 2, row);
        layout->addWidget(text, 1);
        row->setAccessibleName(
            QStringLiteral("Step %1: %2").arg(QString::number(i + 1), steps.at(i)));
        m_stepsLayout->addWidget(row);
    }
    m_stepsBox->setVisible(!m_allowed && !steps.isEmpty());
}

void PermissionCard::addButton(QPushButton *button)
{
    auto *layout = static_cast<QHBoxLayout *>(m_buttonRow->layout());
    layout->insertWidget(layout->count() - 1, button);
    m_hasButtons = true;
    m_buttonRow->setVisible(!m_allowed);
}

QString PermissionCard::statusText() const
{
    return m_status->text();
}

} // namespace tavelrow
