#pragma once

// A row of small pieces (a symbol, a number, a title and a text) that
// assistive technologies read as one label: its accessible name and
// description. The pieces inside are not elements of their own, so a
// screen reader does not say the same text twice.
//
//   auto *row = new SpokenGroup(card);
//   row->setAccessibleName(text);
//   auto *layout = new QHBoxLayout(row);  // symbol and label as usual

#include <QWidget>

namespace tavelrow {

class SpokenGroup : public QWidget {
    Q_OBJECT
public:
    explicit SpokenGroup(QWidget *parent = nullptr);
};

} // namespace tavelrow
