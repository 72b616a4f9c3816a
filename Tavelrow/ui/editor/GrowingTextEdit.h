#pragma once

#include <QTextEdit>

namespace tavelrow {

// A plain-text field that grows with its text between a smallest and a
// largest number of lines, then scrolls. It tells apart the user's edits
// (textEdited) from texts shown by the program (showText), which never
// come back as edits. While it has the focus its frame is drawn in the
// accent colour.
class GrowingTextEdit : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int focusRingWidth = 2;

    GrowingTextEdit(int minLines, int maxLines, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }

    // Shows `text` unless the field already holds it, so the user's cursor
    // and undo history stay while the model echoes what was typed. When it
    // does change, the cursor stays at its offset (or the end, when shorter).
    void showText(const QString &text);

signals:
    // The user changed the text.
    void textEdited(const QString &text);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();

    int m_minLines;
    int m_maxLines;
    bool m_showing = false;
};

} // namespace tavelrow
