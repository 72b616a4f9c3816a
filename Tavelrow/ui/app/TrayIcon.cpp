#include "Tavelrow/ui/app/TrayIcon.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/app/TrayIconArt.h"
#include "Tavelrow/ui/app/TrayMenu.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace tavelrow {

TrayIcon::TrayIcon(AppModel &model, TrayMenu &menu, TrayProbe probe, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_menu(menu)
    , m_probe(std::move(probe))
    , m_tray(new QSystemTrayIcon(this))
    , m_trayCheck(new QTimer(this))
{
    m_tray->setContextMenu(menu.menu());
    // A left click opens the same menu as a right click.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        QMenu *menu = m_menu.menu();
        if (menu->isVisible())
            return;
        const QRect icon = m_tray->geometry();
        menu->popup(icon.isValid() ? icon.bottomLeft() : QCursor::pos());
    });
    for (auto changed : {&AppModel::isRecordingChanged, &AppModel::recordingsChanged,
                         &AppModel::liveIDChanged, &AppModel::accessibilityChanged,
                         &AppModel::screenRecordingChanged, &AppModel::configChanged})
        connect(&model, changed, this, &TrayIcon::update);
    update();
    checkTray();
    // Qt docks a shown icon into a tray that comes up later by itself, but
    // tells nobody: the model learns of it here.
    m_trayCheck->setInterval(trayCheckIntervalMs);
    connect(m_trayCheck, &QTimer::timeout, this, &TrayIcon::checkTray);
    m_trayCheck->start();
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show()
{
    m_tray->show();
}

void TrayIcon::checkTray()
{
    m_model.setTrayShown(m_probe && m_probe());
}

QString TrayIcon::toolTip() const
{
    return m_tray->toolTip();
}

void TrayIcon::update()
{
    const int value = m_model.isRecording() ? m_model.liveStepCount() : -1;
    if (value != m_shown) {
        m_shown = value;
        auto found = m_icons.find(value);
        if (found == m_icons.end())
            found = m_icons.insert(value, TrayIconArt::icon(value >= 0, value));
        m_tray->setIcon(*found);
    }
    const QString tip = QStringLiteral("Tavelrow: ") + m_model.statusLine();
    if (m_tray->toolTip() != tip)
        m_tray->setToolTip(tip);
}

} // namespace tavelrow
