// The program: builds the real services, hands them to the model, and puts
// up the tray icon; the main window opens on request.
#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/engine/AppPaths.h"
#include "Tavelrow/engine/Hotkeys.h"
#include "Tavelrow/engine/StepRecorder.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/AppDelegate.h"
#include "Tavelrow/ui/app/MainWindowOpener.h"
#include "Tavelrow/ui/app/MoreAppsWindow.h"
#include "Tavelrow/ui/app/SingleInstance.h"
#include "Tavelrow/ui/app/TrayIcon.h"
#include "Tavelrow/ui/app/TrayMenu.h"
#include "Tavelrow/ui/app/Updater.h"
#include "Tavelrow/ui/editor/ExportSaveDialog.h"
#include "Tavelrow/ui/pieces/Symbols.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/glibc/GlibcFreedMemory.h"
#include "platform/x11/SessionPermissions.h"

#include <QApplication>

#include <cstdio>

using namespace tavelrow;

int main(int argc, char **argv)
{
    // Before anything large is allocated: freed pictures go straight back.
    GlibcFreedMemory::keepLargeBlocksApart();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(TAVELROW_DISPLAY_NAME));
    QApplication::setApplicationVersion(QStringLiteral(TAVELROW_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(TAVELROW_APP_ID));
    QApplication::setWindowIcon(Symbols::appIcon());
    // Closing a window never ends the program by itself, nor a live
    // recording; the main window decides (see MainWindow::closeEvent).
    QApplication::setQuitOnLastWindowClosed(false);

    // A second launch shows the running program's window and ends.
    const std::unique_ptr<SingleInstance> instance =
        SingleInstance::forDataFolder(AppPaths::dataFolder());
    switch (instance->claim()) {
    case SingleInstance::Outcome::first:
        break;
    case SingleInstance::Outcome::handedOver:
        return 0;
    case SingleInstance::Outcome::failed:
        std::fprintf(stderr, "Tavelrow is already running but did not answer. Lock: %s\n",
                     qPrintable(instance->lockPath()));
        return 1;
    case SingleInstance::Outcome::refused:
        std::fprintf(stderr,
                     "Tavelrow can't start: its lock folder is not private to this user. %s\n",
                     qPrintable(instance->problem()));
        return 1;
    case SingleInstance::Outcome::unusable:
        std::fprintf(stderr, "Tavelrow can't start: %s\n", qPrintable(instance->inTheWay()));
        return 1;
    }

    SessionPermissions permissions;
    DesktopServices desktop;
    GlibcFreedMemory memory;
    AppModel &model = AppModel::shared();
    model.setPorts({&StepRecorder::shared(), &Hotkeys::shared(), &permissions, &desktop, &memory});

    AppActions actions(model);
    Updater updater(Updater::builtInSettings(), [&](const QUrl &page) { desktop.openUrl(page); });
    if (updater.canCheck())
        actions.setUpdateCheck([&] { updater.checkForUpdates(); });
    actions.setMoreAppsWindow([] { MoreAppsWindow::showWindow(); });
    MainWindowOpener opener([&] { return new MainWindow(model, actions); });
    opener.install();
    model.setExportChooser([&](const ExportPanel &panel) {
        MainWindow *window = opener.window();
        return ExportSaveDialog::choose(panel, window && window->isVisible() ? window : nullptr);
    });

    AppDelegate delegate(model);
    delegate.connectQuitSources();
    QObject::connect(instance.get(), &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::reopen);
    delegate.launch();

    TrayMenu trayMenu(model, actions, [] { return StepRecorder::shared().lastPressDate(); });
    TrayIcon tray(model, trayMenu);
    // Shown even without a tray now: one that starts later takes the icon in.
    tray.show();
    delegate.trayIsUp(model.trayShown());

    const int status = app.exec();
    delegate.willTerminate();
    return status;
}
