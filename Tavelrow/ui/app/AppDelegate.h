#pragma once

#include <QObject>

namespace tavelrow {

class AppModel;

// The program's launch, reopen and quit hooks. The quit work runs exactly
// once, whichever way the program ends: the tray's Quit, SIGTERM or SIGINT,
// or the end of the desktop session.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(AppModel &model, QObject *parent = nullptr);

    // Loads the model's state and follows the application becoming active
    // (the permissions are read again then).
    void launch();
    // Another launch of the program: shows the main window.
    void reopen();
    // Once the tray icon is up (or known to be impossible): the first launch
    // opens the main window on the Setup page, and without a tray the
    // window opens anyway so the program can be reached at all.
    void trayIsUp(bool trayShown);
    // Stops the recorder's watching (a live recording is not finished),
    // lets go of the global shortcut and writes every pending save. Runs
    // once; later calls do nothing.
    void willTerminate();
    bool hasTerminated() const { return m_terminated; }

    // Runs willTerminate when the event loop ends and when the session
    // ends, and ends the event loop on SIGTERM and SIGINT.
    void connectQuitSources();

private:
    AppModel &m_model;
    bool m_terminated = false;
};

} // namespace tavelrow
