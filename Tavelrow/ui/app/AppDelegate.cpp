#include "Tavelrow/ui/app/AppDelegate.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/engine/ports/HotkeyPort.h"
#include "Tavelrow/engine/ports/RecorderPort.h"
#include "Tavelrow/ui/app/QuitSignals.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace tavelrow {

AppDelegate::AppDelegate(AppModel &model, QObject *parent) : QObject(parent), m_model(model) {}

void AppDelegate::launch()
{
    m_model.loadAtLaunch();
    // Coming back to the program (a window of ours activated) may follow a
    // change of the session's accessibility or screen access.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                m_model.refreshPermissions();
        });
    }
}

void AppDelegate::reopen()
{
    openMainWindow();
}

void AppDelegate::trayIsUp(bool trayShown)
{
    const bool firstLaunch = !m_model.config().onboardingDone;
    if (firstLaunch)
        m_model.setPane(Pane::setup());
    if (firstLaunch || !trayShown)
        openMainWindow();
}

void AppDelegate::willTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    const AppModel::Ports &ports = m_model.ports();
    if (ports.recorder)
        ports.recorder->stop();
    if (ports.hotkey)
        ports.hotkey->unregisterHotkey();
    m_model.flushPendingSaves();
}

void AppDelegate::connectQuitSources()
{
    QCoreApplication *app = QCoreApplication::instance();
    connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::willTerminate);
    auto *signals_ = new QuitSignals(this);
    connect(signals_, &QuitSignals::quitRequested, this, [] { QCoreApplication::exit(0); });
    if (auto *gui = qobject_cast<QGuiApplication *>(app)) {
        // The session is ending: the process may be killed without its
        // event loop ending, so the quit work runs now, and the program ends
        // with it rather than going on with its recorder and shortcut gone
        // should the logout be cancelled.
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
            willTerminate();
            QCoreApplication::exit(0);
        }, Qt::DirectConnection);
    }
}

} // namespace tavelrow
