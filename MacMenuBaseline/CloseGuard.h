#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace MacMenuBaseline {

// Lets a host decide whether its main window may close. The guarded window's
// close button (and the guarded Close Window command) close it only when
// shouldClose answers true; the window's own closeEvent is then not asked.
// Main thread only.
class CloseGuard : public QObject {
    Q_OBJECT
public:
    explicit CloseGuard(QObject *parent = nullptr);

    // The process-wide guard, made on first use.
    static CloseGuard &shared();

    // Whether the guarded window may close; the host replaces it at will.
    std::function<bool()> shouldClose = [] { return true; };

    // The guarded window; empty again once that window is destroyed.
    QWidget *mainWindow() const { return m_main; }

    // Makes window the guarded one and routes its close button to the guard.
    // Attaching again changes nothing; an earlier window stays routed.
    void attach(QWidget *window);

    // What a routed close button does: closes the sender's window (else the
    // guarded one) when shouldClose allows.
    void closeClicked(QObject *sender);

    // Closes window at once when shouldClose allows; returns the answer.
    bool closeIfAllowed(QWidget *window);

    // The guarded Close Window command: the active window, else the guarded
    // window while it is shown. The guarded window closes only when allowed;
    // any other window is asked to close and may refuse.
    void closeKeyWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool allowed() const;
    void closeDirectly(QWidget *window);

    QPointer<QWidget> m_main;
};

} // namespace MacMenuBaseline
