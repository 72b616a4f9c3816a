#include "Tavelrow/engine/Hotkeys.h"

#include "platform/GlobalKeyGrab.h"

#include <QCoreApplication>
#include <QThread>

namespace tavelrow {

Hotkeys::Hotkeys(GlobalKeyGrab &grab) : m_grab(grab) {}

Hotkeys::~Hotkeys()
{
    if (m_installed) {
        m_grab.setPressHandler({});
        m_grab.setLostHandler({});
    }
}

Hotkeys &Hotkeys::shared()
{
    // Deliberately leaked: the grab's notifier must not outlive the
    // application object in a destructor run at exit.
    static Hotkeys *instance = new Hotkeys(*makeX11KeyGrab().release());
    return *instance;
}

bool Hotkeys::registerHotkey(quint32 keyCode, quint32 modifiers, std::function<void()> handler)
{
    unregisterHotkey();
    if (!m_installed) {
        m_installed = true;
        m_grab.setPressHandler([this] { handlePress(); });
        m_grab.setLostHandler([this] { handleLost(); });
    }
    if (!m_grab.grab(keyCode, modifiers))
        return false;
    m_registered = true;
    m_handler = std::move(handler);
    return true;
}

void Hotkeys::unregisterHotkey()
{
    if (m_registered)
        m_grab.release();
    m_registered = false;
    m_handler = nullptr;
}

void Hotkeys::setLostHandler(std::function<void()> handler)
{
    m_lostHandler = std::move(handler);
}

void Hotkeys::handleLost()
{
    if (!m_registered)
        return;
    m_registered = false;
    m_handler = nullptr;
    if (m_lostHandler) {
        const std::function<void()> handler = m_lostHandler;
        handler();
    }
}

void Hotkeys::handlePress()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (m_handler) {
        // A copy, so a handler that re-registers the shortcut keeps running.
        const std::function<void()> handler = m_handler;
        handler();
    }
}

} // namespace tavelrow
