#include "Tavelrow/ui/editor/ChipRow.h"

#include "Tavelrow/ui/pieces/Chip.h"

#include <QHBoxLayout>
#include <QWidget>

namespace tavelrow {

ChipRow::ChipRow()
    : m_widget(new QWidget)
    , m_layout(new QHBoxLayout(m_widget))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addStretch(1);
}

void ChipRow::show(const QList<Value> &values)
{
    if (values == m_values)
        return;
    m_values = values;
    qDeleteAll(m_chips);
    m_chips.clear();
    int position = 0;
    for (const Value &value : values) {
        auto *chip = new Chip(value.text, value.symbol, value.tint, m_widget);
        m_layout->insertWidget(position++, chip);
        // A layout shows a new child only later; show it with the rest now.
        chip->show();
        m_chips.append(chip);
    }
}

} // namespace tavelrow
