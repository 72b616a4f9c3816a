#pragma once

#include <QLineEdit>

namespace tavelrow {

// A one-line text field that, while nobody edits it, shows its text from
// the start and elided with "…" at the right when it does not fit. While it
// has the focus it is a plain QLineEdit; when editing ends (the focus goes
// to another widget) it scrolls back to the start.
class ElidedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // The text as the field shows it now: whole while editing, else elided
    // to the width it has.
    QString shownText() const;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool showsElided() const;
    // Where QLineEdit lays its line of text out.
    QRect lineRect() const;
};

} // namespace tavelrow
