#include "platform/x11/X11KeyGrab.h"

#include "platform/x11/XkbSupport.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

namespace tavelrow {

using x11::reply;

X11KeyGrab::X11KeyGrab(QObject *parent)
    : QObject(parent), m_connection(std::make_unique<x11::X11Connection>())
{
    if (!m_connection->isValid())
        return;
    xcb_connection_t *c = m_connection->get();

    m_xkbFirstEvent = x11::enableXkb(c);
    if (m_xkbFirstEvent >= 0) {
        const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        auto flags = reply(xcb_xkb_per_client_flags_reply(
            c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
        if (!flags || !(flags->value & flag))
            qWarning("X11KeyGrab: no detectable auto-repeat; holding the shortcut repeats it");

        x11::selectXkbEvents(c, XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY
                                    | XCB_XKB_EVENT_TYPE_NAMES_NOTIFY);
    }
    m_map.load(c, m_xkbFirstEvent >= 0);
    xcb_flush(c);

    m_notifier = new QSocketNotifier(m_connection->fd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyGrab::readEvents);
    scheduleRead();
}

X11KeyGrab::~X11KeyGrab()
{
    if (isConnected()) {
        ungrabOnServer();
        xcb_flush(m_connection->get());
    }
}

bool X11KeyGrab::isConnected() const
{
    return m_connection->isValid();
}

void X11KeyGrab::setPressHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

void X11KeyGrab::setLostHandler(std::function<void()> handler)
{
    m_lostHandler = std::move(handler);
}

bool X11KeyGrab::grab(quint32 keyCode, quint32 modifiers)
{
    release();
    if (!isConnected())
        return false;
    if (!grabOnServer(keyCode, modifiers))
        return false;
    m_wanted = std::make_pair(keyCode, modifiers);
    return true;
}

void X11KeyGrab::release()
{
    m_wanted.reset();
    if (!isConnected() || m_grabs.empty())
        return;
    ungrabOnServer();
    // Wait for the server, so the combination is free for others as soon as
    // this returns.
    xcb_connection_t *c = m_connection->get();
    reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    scheduleRead();
}

std::vector<X11KeyGrab::Grabbed> X11KeyGrab::grabsFor(quint32 keyCode, quint32 modifiers) const
{
    const auto keycode = m_map.keycodeFor(keyCode);
    if (!keycode)
        return {};
    const quint16 mask = m_map.modifierMask(modifiers);
    const quint16 numLock = m_map.numLockMask();
    std::vector<Grabbed> grabs{{*keycode, mask}, {*keycode, quint16(mask | XCB_MOD_MASK_LOCK)}};
    if (numLock && !(mask & numLock)) {
        grabs.push_back({*keycode, quint16(mask | numLock)});
        grabs.push_back({*keycode, quint16(mask | numLock | XCB_MOD_MASK_LOCK)});
    }
    return grabs;
}

bool X11KeyGrab::grabOnServer(quint32 keyCode, quint32 modifiers)
{
    xcb_connection_t *c = m_connection->get();
    const std::vector<Grabbed> wanted = grabsFor(keyCode, modifiers);
    if (wanted.empty())
        return false;

    std::vector<xcb_void_cookie_t> cookies;
    for (const Grabbed &g : wanted)
        cookies.push_back(xcb_grab_key_checked(c, 1, m_connection->root(), g.mask, g.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (const xcb_void_cookie_t &cookie : cookies)
        if (auto error = reply(xcb_request_check(c, cookie)))
            refused = true;

    m_grabs.insert(m_grabs.end(), wanted.begin(), wanted.end());
    if (refused) {
        // Takes away only what this connection got, and waits for the
        // server: left in the output buffer, the variants that were granted
        // would keep swallowing the combination with a lock on.
        ungrabOnServer();
        reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    } else {
        m_keycode = wanted.front().keycode;
    }
    m_keyDown = false;
    // The checks above may have read events that the socket will not
    // announce again.
    scheduleRead();
    return !refused;
}

void X11KeyGrab::ungrabOnServer()
{
    for (const Grabbed &g : m_grabs)
        xcb_ungrab_key(m_connection->get(), g.keycode, m_connection->root(), g.mask);
    m_grabs.clear();
    m_keycode = 0;
    m_keyDown = false;
}

void X11KeyGrab::scheduleRead()
{
    QTimer::singleShot(0, this, &X11KeyGrab::readEvents);
}

void X11KeyGrab::readEvents()
{
    if (!isConnected())
        return;
    xcb_connection_t *c = m_connection->get();
    bool mappingChanged = false;
    QPointer<X11KeyGrab> self(this);
    while (auto event = reply(xcb_poll_for_event(c))) {
        handleEvent(event.get(), mappingChanged);
        if (!self)
            return;
    }
    if (mappingChanged)
        refreshAfterMappingChange();
}

void X11KeyGrab::handleEvent(const xcb_generic_event_t *event, bool &mappingChanged)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS) {
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (m_keycode == 0 || key->detail != m_keycode || m_keyDown)
            return;
        m_keyDown = true;
        if (m_handler)
            m_handler();
    } else if (type == XCB_KEY_RELEASE) {
        const auto *key = reinterpret_cast<const xcb_key_release_event_t *>(event);
        if (key->detail == m_keycode)
            m_keyDown = false;
    } else if (type == XCB_MAPPING_NOTIFY) {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (mapping->request != XCB_MAPPING_POINTER)
            mappingChanged = true;
    } else if (m_xkbFirstEvent >= 0 && type == m_xkbFirstEvent) {
        // XKB events share one code; the second byte tells them apart.
        const uint8_t xkbType = reinterpret_cast<const uint8_t *>(event)[1];
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY
            || xkbType == XCB_XKB_NAMES_NOTIFY)
            mappingChanged = true;
    }
}

void X11KeyGrab::refreshAfterMappingChange()
{
    xcb_connection_t *c = m_connection->get();
    m_map.load(c, m_xkbFirstEvent >= 0);
    // The load may have read events that the socket will not announce again.
    scheduleRead();
    // The server announces a new keyboard whenever typing moves from one
    // keyboard to another (XTest included), mostly with the very same keys.
    // Letting go and grabbing again would leave a moment in which the
    // shortcut, typed right then, goes to the focused window instead.
    if (m_wanted && !m_grabs.empty() && grabsFor(m_wanted->first, m_wanted->second) == m_grabs)
        return;
    ungrabOnServer();
    const bool lost = m_wanted && !grabOnServer(m_wanted->first, m_wanted->second);
    xcb_flush(c);
    if (lost) {
        // The key is gone from the layout or another client took it: the
        // shortcut no longer works, and whoever registered it must know.
        m_wanted.reset();
        if (m_lostHandler)
            m_lostHandler();
    }
}

} // namespace tavelrow

namespace tavelrow {

std::unique_ptr<GlobalKeyGrab> makeX11KeyGrab()
{
    return std::make_unique<X11KeyGrab>();
}

} // namespace tavelrow
