#include "Tavelrow/ui/window/MainWindow.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/AppMenus.h"
#include "Tavelrow/ui/app/TrayIcon.h"
#include "Tavelrow/ui/window/MainView.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QStyle>

namespace tavelrow {

MainWindow::MainWindow(AppModel &model, AppActions &actions, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tavelrow"));
    setMinimumSize(minimumWindowSize);
    // The window's own shortcuts for the shared commands; the menu bar shows
    // them too once it is installed.
    addActions({actions.toggleRecording, actions.openMain, actions.openSetup, actions.quit});
    auto *view = new MainView(model, this);
    setCentralWidget(view);
    auto *menus = new AppMenus(model, actions, this);
    // A page opened by a command has the keyboard focus afterwards, also
    // when it was shown already (these run after the commands' own work).
    for (QAction *opener : {actions.openSetup, actions.openHelp, menus->helpAction()})
        connect(opener, &QAction::triggered, view, &MainView::focusPage);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The model learns of a tray at its next check; one that came up since
    // counts already.
    if (m_model.trayShown() || TrayIcon::isAvailable()) {
        QMainWindow::closeEvent(event);
        // Nothing shows a picture until the window opens again.
        if (event->isAccepted())
            m_model.releasePictures();
        return;
    }
    if (m_model.isRecording()) {
        // Stopping needs this window (or the shortcut): out of the way,
        // but still on the taskbar.
        event->ignore();
        showMinimized();
        return;
    }
    QMainWindow::closeEvent(event);
    // Nothing of the program would be left on screen.
    m_actions.quit->trigger();
}

QSize MainWindow::firstSize(const QSize &wanted, const QRect &availableScreen)
{
    if (!availableScreen.isValid())
        return firstWindowSize;
    return wanted.expandedTo(firstWindowSize)
        .boundedTo(availableScreen.size())
        .expandedTo(minimumWindowSize);
}

void MainWindow::takeFirstSize(const QRect &availableScreen)
{
    resize(firstSize(firstWindowSize, availableScreen));
    const QSize size = firstSize(sizeShowingWholePage(), availableScreen);
    resize(size);
    if (availableScreen.isValid())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, availableScreen));
}

QSize MainWindow::sizeShowingWholePage()
{
    // A window not shown yet has its widgets laid out only when it shows:
    // each gets the resize it would get then, outermost first, so that the
    // page is measured in the place it will have.
    if (QLayout *top = layout())
        top->activate();
    QList<QWidget *> widgets{this};
    widgets.append(findChildren<QWidget *>());
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget->isWindow() && widget != this)
            continue;
        QResizeEvent resized(widget->size(), widget->size());
        QCoreApplication::sendEvent(widget, &resized);
    }
    const auto *view = static_cast<MainView *>(centralWidget());
    return size() + QSize(0, view->pageHiddenHeight());
}

} // namespace tavelrow
