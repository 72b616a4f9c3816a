#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QSystemTrayIcon;
class QTimer;

namespace tavelrow {

class AppModel;
class TrayMenu;

// The program's icon in the system tray for the whole process: the state
// painted into the icon, "Tavelrow: " + the status line as its tooltip, and
// the tray menu on a right or a left click.
//
// A tray may start after the program (at login the panel often comes up
// last) or go away and come back: the icon is shown whether or not a tray
// runs, a tray that appears takes it in, and the model's trayShown follows
// whether one is there.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Whether a tray host runs on the desktop now.
    using TrayProbe = std::function<bool()>;
    static constexpr int trayCheckIntervalMs = 2000;

    TrayIcon(AppModel &model, TrayMenu &menu, TrayProbe probe = &TrayIcon::isAvailable,
             QObject *parent = nullptr);

    // False without a tray host on the desktop.
    static bool isAvailable();
    // Shows the icon now or, without a tray, as soon as one appears.
    void show();
    // Asks the probe again and tells the model (which signals only a
    // change). Runs every trayCheckIntervalMs.
    void checkTray();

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
    TrayProbe m_probe;
    QSystemTrayIcon *m_tray;
    QTimer *m_trayCheck;
    // Made once per shown value and reused: a new QIcon per update would
    // fill Qt's pixmap cache without bound during a long recording.
    QHash<int, QIcon> m_icons;
    int m_shown = -2;
};

} // namespace tavelrow
