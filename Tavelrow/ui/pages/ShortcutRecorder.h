#pragma once

#include "Tavelrow/ui/pages/ShortcutKeys.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tavelrow {

class AppModel;

// The control that sets the global start/stop shortcut: a button showing
// the shortcut that, once clicked, waits for the next key press anywhere in
// the program and takes it. While it waits, the global shortcut is taken
// away and an application-wide filter takes every key press, so menus and
// the program's own shortcuts see none; afterwards the model registers the
// configured shortcut again, also when the control goes away while waiting.
// A refused key shows a hint beside the button for as long as that wait
// lasts.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorder(AppModel &model, QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    bool isWaiting() const { return m_waiting; }
    void start();
    void stop();
    // One key press while waiting.
    void handleKey(const ShortcutKeys::Judgement &judgement);

    QPushButton *shortcutButton() const { return m_button; }
    QPushButton *standardButton() const { return m_standard; }
    QLabel *hintLabel() const { return m_hint; }

    static QString refusalHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setShortcut(const Shortcut &shortcut);
    void hideHint();
    void refresh();

    AppModel &m_model;
    QPushButton *m_button;
    QPushButton *m_standard;
    QLabel *m_hint;
    bool m_waiting = false;
};

} // namespace tavelrow
