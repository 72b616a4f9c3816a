#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QHBoxLayout;

namespace tavelrow {

class Chip;

// A line of chips, left-aligned, shown from a list of values. The chips are
// made again only when a value changes: a redraw with the same values
// leaves them alone; new texts, or new colours after a palette change,
// replace them.
//
//   column->addLayout(m_chips.layout());
//   m_chips.show({{"Click", "cursorarrow.click", Style::accent(palette())}});
class ChipRow {
public:
    struct Value {
        QString text;
        QString symbol;
        QColor tint;

        friend bool operator==(const Value &, const Value &) = default;
    };

    ChipRow();

    // The row's layout, for the owner to put into its own, which takes it.
    QHBoxLayout *layout() const { return m_layout; }
    void show(const QList<Value> &values);
    const QList<Value> &values() const { return m_values; }

private:
    QHBoxLayout *m_layout;
    QList<Value> m_values;
    QList<Chip *> m_chips;
};

} // namespace tavelrow
