#include "Tavelrow/ui/app/MainWindowOpener.h"

#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/ui/window/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavelrow {

MainWindowOpener::MainWindowOpener(Factory factory, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
{
}

MainWindowOpener::~MainWindowOpener()
{
    delete m_window;
}

void MainWindowOpener::open()
{
    if (!m_window) {
        m_window = m_factory();
        if (!m_window)
            return;
        QScreen *screen = QGuiApplication::primaryScreen();
        m_window->takeFirstSize(screen ? screen->availableGeometry() : QRect());
    }
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    // Our own window, asked for by the user (or a second launch, which is
    // the user too): the window manager may still decide against it.
    m_window->activateWindow();
}

void MainWindowOpener::install()
{
    QPointer<MainWindowOpener> self(this);
    windowOpener() = [self](const QString &id) {
        if (self && id == QLatin1String("main"))
            self->open();
    };
}

} // namespace tavelrow
