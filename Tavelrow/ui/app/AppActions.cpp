#include "Tavelrow/ui/app/AppActions.h"

#include "MoreAppsKit/MoreAppsTexts.h"
#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/engine/WindowOpener.h"

#include <QAction>
#include <QCoreApplication>

namespace tavelrow {

AppActions::AppActions(AppModel &model, QObject *parent)
    : QObject(parent)
    , toggleRecording(new QAction(this))
    , openMain(new QAction(QStringLiteral("Open Tavelrow\u2026"), this))
    , openSetup(new QAction(QStringLiteral("Setup\u2026"), this))
    , openHelp(new QAction(QStringLiteral("How to Use"), this))
    , checkForUpdates(new QAction(QStringLiteral("Check for Updates\u2026"), this))
    , moreApps(new QAction(menuText(MoreAppsKit::moreAppsMenuTitle()), this))
    , quit(new QAction(QStringLiteral("Quit Tavelrow"), this))
    , m_model(model)
{
    toggleRecording->setObjectName(QStringLiteral("toggleRecording"));
    openMain->setObjectName(QStringLiteral("openMain"));
    openSetup->setObjectName(QStringLiteral("openSetup"));
    openHelp->setObjectName(QStringLiteral("openHelp"));
    checkForUpdates->setObjectName(QStringLiteral("checkForUpdates"));
    moreApps->setObjectName(QStringLiteral("moreApps"));
    quit->setObjectName(QStringLiteral("quit"));

    toggleRecording->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    openMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openSetup->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Our own quit, never the desktop's idea of a quit role.
    quit->setMenuRole(QAction::NoRole);
    checkForUpdates->setVisible(false);
    moreApps->setVisible(false);

    followRecordingState();
    connect(&model, &AppModel::isRecordingChanged, this, &AppActions::followRecordingState);

    connect(toggleRecording, &QAction::triggered, &model, &AppModel::toggleRecording);
    connect(openMain, &QAction::triggered, this, [] { openMainWindow(); });
    connect(openSetup, &QAction::triggered, this, [this] {
        m_model.setPane(Pane::setup());
        openMainWindow();
    });
    connect(openHelp, &QAction::triggered, this, [this] {
        m_model.setPane(Pane::help());
        openMainWindow();
    });
    connect(checkForUpdates, &QAction::triggered, this, [this] {
        if (m_updateCheck)
            m_updateCheck();
    });
    connect(moreApps, &QAction::triggered, this, [this] {
        if (m_moreApps)
            m_moreApps();
    });
    // exit() rather than quit(): the quit work must run even when a window
    // would refuse to close.
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::exit(0); });
}

void AppActions::setUpdateCheck(std::function<void()> check)
{
    m_updateCheck = std::move(check);
    checkForUpdates->setVisible(bool(m_updateCheck));
}

void AppActions::setMoreAppsWindow(std::function<void()> show)
{
    m_moreApps = std::move(show);
    moreApps->setVisible(bool(m_moreApps));
}

QString AppActions::menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void AppActions::followRecordingState()
{
    toggleRecording->setText(m_model.isRecording() ? QStringLiteral("Stop Recording")
                                                   : QStringLiteral("Start Recording"));
}

} // namespace tavelrow
