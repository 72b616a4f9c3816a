#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace tavelrow {

class AppModel;
class TrayMenu;

// The program's icon in the system tray for the whole process: the state
// painted into the icon, "Tavelrow: " + the status line as its tooltip, and
// the tray menu on a right or a left click.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(AppModel &model, TrayMenu &menu, QObject *parent = nullptr);

    // False without a tray host on the desktop: then nothing shows.
    static bool isAvailable();
    void show();

    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // What the icon shows now: -1 idle, else the live step count.
    int shownValue() const { return m_shown; }
    QString toolTip() const;
    // Icons made so far, one per value shown.
    int iconCount() const { return int(m_icons.size()); }

private:
    void update();

    AppModel &m_model;
    TrayMenu &m_menu;
    QSystemTrayIcon *m_tray;
    // Made once per shown value and reused: a new QIcon per update would
    // fill Qt's pixmap cache without bound during a long recording.
    QHash<int, QIcon> m_icons;
    int m_shown = -2;
};

} // namespace tavelrow
