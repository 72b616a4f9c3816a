#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QHBoxLayout;
class QWidget;

namespace tavelrow {

class Chip;

// A line of chips, left-aligned, shown from a list of values. The chips are
// made again only when a value changes: a redraw with the same values
// leaves them alone; new texts, or new colours after a palette change,
// replace them. They live in a widget of their own, put where they are
// shown, so assistive technologies read them in that place and not after
// whatever was built before the first chip.
//
//   column->addWidget(m_chips.widget());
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

    // The row, for the owner to put into its layout, which takes it.
    QWidget *widget() const { return m_widget; }
    void show(const QList<Value> &values);
    const QList<Value> &values() const { return m_values; }

private:
    QWidget *m_widget;
    QHBoxLayout *m_layout;
    QList<Value> m_values;
    QList<Chip *> m_chips;
};

} // namespace tavelrow
