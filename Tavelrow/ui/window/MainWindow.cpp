#include "Tavelrow/ui/window/MainWindow.h"

#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/AppMenus.h"
#include "Tavelrow/ui/window/MainView.h"

namespace tavelrow {

MainWindow::MainWindow(AppModel &model, AppActions &actions, QWidget *parent)
    : QMainWindow(parent)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tavelrow"));
    setMinimumSize(minimumWindowSize);
    // The window's own shortcuts for the shared commands; the menu bar shows
    // them too once it is installed.
    addActions({actions.toggleRecording, actions.openMain, actions.openSetup, actions.quit});
    setCentralWidget(new MainView(model, this));
    new AppMenus(model, actions, this);
}

QSize MainWindow::firstSize(const QRect &availableScreen)
{
    if (!availableScreen.isValid())
        return firstWindowSize;
    return firstWindowSize.boundedTo(availableScreen.size()).expandedTo(minimumWindowSize);
}

} // namespace tavelrow
