#include "Tavelrow/ui/app/AppMenus.h"

#include "MacMenuBaseline/MenuBaseline.h"
#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/ui/app/AboutDialog.h"
#include "Tavelrow/ui/app/AppActions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tavelrow {

AppMenus::AppMenus(AppModel &model, AppActions &actions, QMainWindow *window)
    : QObject(window)
    , m_model(model)
    , m_window(window)
{
    QMenuBar *bar = window->menuBar();

    m_file = bar->addMenu(QStringLiteral("&File"));
    m_file->addAction(actions.toggleRecording);
    m_file->addSeparator();
    m_export = m_file->addMenu(QStringLiteral("Export"));
    for (ExportFormat format : allExportFormats) {
        QAction *item = m_export->addAction(
            MacMenuBaseline::plainActionText(title(format) + QStringLiteral("…")));
        item->setObjectName(textValue(format));
        connect(item, &QAction::triggered, this, [this, format] {
            // The recording shown when the item is chosen, not when the menu was built.
            if (const auto shown = m_model.shownRecording())
                m_model.exportRecording(format, shown->id);
        });
        m_exportActions.append(item);
    }
    m_file->addSeparator();
    m_file->addAction(actions.quit);

    m_go = bar->addMenu(QStringLiteral("&Go"));
    m_go->addAction(actions.openSetup);
    m_go->addAction(actions.openHelp);

    m_help = bar->addMenu(QStringLiteral("&Help"));
    m_help->addAction(actions.checkForUpdates);
    m_help->addAction(actions.moreApps);
    m_help->addSeparator();
    m_about = m_help->addAction(QStringLiteral("About Tavelrow"));
    m_about->setObjectName(QStringLiteral("about"));
    m_about->setMenuRole(QAction::NoRole);
    connect(m_about, &QAction::triggered, this, [this] { AboutDialog::showAbout(m_window); });

    // Close Window goes just before Quit; the help item (F1, the Linux help
    // key) at the top of the Help menu.
    m_baseline = new MacMenuBaseline::MenuBaseline(
        MacMenuBaseline::CloseWindowAction::standard(),
        MacMenuBaseline::MenuHelp(QStringLiteral("Tavelrow"), QKeySequence(Qt::Key_F1),
                                  [this] { showHelp(); }),
        {}, this);
    m_baseline->addTo(m_file, m_help, actions.quit);

    connect(&m_model, &AppModel::paneChanged, this, &AppMenus::followShownRecording);
    connect(&m_model, &AppModel::recordingsChanged, this, &AppMenus::followShownRecording);
    followShownRecording();
}

QAction *AppMenus::closeWindowAction() const
{
    return m_baseline->closeButton();
}

QAction *AppMenus::helpAction() const
{
    return m_baseline->helpButton();
}

void AppMenus::showHelp()
{
    m_model.setPane(Pane::help());
    openMainWindow();
}

void AppMenus::followShownRecording()
{
    const auto shown = m_model.shownRecording();
    const bool enabled = shown && !shown->steps.isEmpty();
    if (m_export->menuAction()->isEnabled() != enabled)
        m_export->menuAction()->setEnabled(enabled);
}

} // namespace tavelrow
