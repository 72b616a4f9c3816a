#pragma once

#include <QObject>

#include <functional>

class QAction;

namespace tavelrow {

class AppModel;

// The commands shared by the tray menu and the main window's menus: one
// QAction each, so a title or a visibility set here shows in both places.
// Every command that shows the main window on a page sets the pane first
// and then opens the window through openMainWindow().
class AppActions : public QObject {
    Q_OBJECT
public:
    explicit AppActions(AppModel &model, QObject *parent = nullptr);

    // "Start Recording" or "Stop Recording", following the model (Ctrl+Shift+R).
    // Reads the model again when chosen.
    QAction *const toggleRecording;
    // "Open Tavelrow…" (Ctrl+O).
    QAction *const openMain;
    // "Setup…" (Ctrl+,): the main window on the Setup page.
    QAction *const openSetup;
    // "How to Use": the main window on the help page.
    QAction *const openHelp;
    // "Check for Updates…": hidden until an update check is given.
    QAction *const checkForUpdates;
    // The more-apps window's command: hidden until the window is given.
    QAction *const moreApps;
    // "Quit Tavelrow" (Ctrl+Q): ends the event loop, so the quit work runs.
    QAction *const quit;

    // What "Check for Updates…" runs; an empty function hides the command.
    void setUpdateCheck(std::function<void()> check);
    // What the more-apps command runs; an empty function hides it.
    void setMoreAppsWindow(std::function<void()> show);

    // The displayed title of a text that may hold "&": Qt would take the
    // character after it as the item's mnemonic and hide the "&".
    static QString menuText(const QString &text);

private:
    void followRecordingState();

    AppModel &m_model;
    std::function<void()> m_updateCheck;
    std::function<void()> m_moreApps;
};

} // namespace tavelrow
