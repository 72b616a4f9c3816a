#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace MacMenuBaseline {
class MenuBaseline;
}

namespace tavelrow {

class AppActions;
class AppModel;

// The main window's menu bar, laid out the Linux way:
//   File: Start/Stop Recording, Export ▸, Close Window, Quit Tavelrow
//   Go:   Setup…, How to Use
//   Help: Tavelrow Help (F1), Check for Updates…, More Mac Apps…, About Tavelrow
// Commands the tray menu has too are the same QAction objects (AppActions),
// so a title or a visibility changes in both places at once.
class AppMenus : public QObject {
    Q_OBJECT
public:
    // Fills the window's menu bar; the menus belong to the window.
    AppMenus(AppModel &model, AppActions &actions, QMainWindow *window);

    QMenu *fileMenu() const { return m_file; }
    QMenu *exportMenu() const { return m_export; }
    QMenu *goMenu() const { return m_go; }
    QMenu *helpMenu() const { return m_help; }
    // One per export format, in menu order.
    const QList<QAction *> &exportActions() const { return m_exportActions; }
    QAction *closeWindowAction() const;
    QAction *helpAction() const;
    QAction *aboutAction() const { return m_about; }

    // Sets the help page and shows the main window.
    void showHelp();

private:
    void followShownRecording();

    AppModel &m_model;
    QMainWindow *m_window;
    QMenu *m_file;
    QMenu *m_export;
    QMenu *m_go;
    QMenu *m_help;
    QList<QAction *> m_exportActions;
    QAction *m_about;
    MacMenuBaseline::MenuBaseline *m_baseline;
};

} // namespace tavelrow
