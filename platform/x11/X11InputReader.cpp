#include "platform/x11/X11InputReader.h"

#include "platform/x11/XkbSupport.h"

#include <xcb/res.h>
#include <xcb/xinput.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

namespace tavelrow {

using x11::reply;

X11InputReader::X11InputReader() = default;
X11InputReader::~X11InputReader() = default;

bool X11InputReader::open()
{
    m_connection = std::make_unique<x11::X11Connection>();
    if (!m_connection->isValid())
        return false;
    xcb_connection_t *c = m_connection->get();

    const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
    if (!xi || !xi->present)
        return false;
    auto xiVersion = reply(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!xiVersion || xiVersion->major_version < 2)
        return false;
    m_xiOpcode = xi->major_opcode;

    const xcb_query_extension_reply_t *res = xcb_get_extension_data(c, &xcb_res_id);
    if (res && res->present) {
        auto version = reply(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        m_haveRes = version
            && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
    }

    m_xkbFirstEvent = x11::enableXkb(c);
    if (m_xkbFirstEvent >= 0)
        x11::selectXkbEvents(c, XCB_XKB_EVENT_TYPE_STATE_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY
                                    | XCB_XKB_EVENT_TYPE_MAP_NOTIFY);
    m_keymap.load(c, m_xkbFirstEvent >= 0);
    loadPointerMapping();
    loadModifierState();
    xcb_flush(c);

    m_notifier = new QSocketNotifier(m_connection->fd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11InputReader::readEvents);
    return true;
}

void X11InputReader::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_connection.reset();
}

void X11InputReader::select(bool mouse, bool keys, ClickLimits limits, quint64 generation)
{
    m_mouse = mouse;
    m_keys = keys;
    m_generation = generation;
    m_clicks.setLimits(limits);
    m_clicks.reset();
    if (!m_connection || !m_connection->isValid())
        return;

    xcb_connection_t *c = m_connection->get();
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    if (mouse)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (keys)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    xcb_input_xi_select_events(c, m_connection->root(), 1, &mask.head);
    // A round trip, so presses made after this returns are seen.
    reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Events the round trip read ahead are handled from the event loop.
    QTimer::singleShot(0, this, &X11InputReader::readEvents);
}

void X11InputReader::catchUp()
{
    if (!m_connection || !m_connection->isValid())
        return;
    xcb_connection_t *c = m_connection->get();
    // The reply comes after every event the server sent before it.
    reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    readEvents();
}

void X11InputReader::readEvents()
{
    if (!m_connection || !m_connection->isValid())
        return;
    xcb_connection_t *c = m_connection->get();
    while (auto event = reply(xcb_poll_for_event(c)))
        handleEvent(event.get());
}

void X11InputReader::handleEvent(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
        const auto *ge = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (ge->extension != m_xiOpcode)
            return;
        if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            const auto *raw = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
            buttonPressed(raw->detail, raw->time);
        } else if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS) {
            const auto *raw = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event);
            keyPressed(xcb_keycode_t(raw->detail));
        }
    } else if (type == XCB_MAPPING_NOTIFY) {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (mapping->request == XCB_MAPPING_POINTER)
            loadPointerMapping();
        else
            m_keymap.load(m_connection->get(), m_xkbFirstEvent >= 0);
    } else if (m_xkbFirstEvent >= 0 && type == m_xkbFirstEvent) {
        // XKB events share one code; the second byte tells them apart.
        const uint8_t xkbType = reinterpret_cast<const uint8_t *>(event)[1];
        if (xkbType == XCB_XKB_STATE_NOTIFY) {
            m_modifierState = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event)->mods;
        } else if (xkbType == XCB_XKB_MAP_NOTIFY || xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
            m_keymap.load(m_connection->get(), true);
            loadModifierState();
        }
    }
}

void X11InputReader::buttonPressed(quint32 physicalButton, quint32 time)
{
    if (!m_mouse || physicalButton == 0)
        return;
    const quint32 logical = physicalButton <= m_buttonMap.size()
        ? m_buttonMap[physicalButton - 1] : physicalButton;
    if (logical != 1 && logical != 3)
        return;

    xcb_connection_t *c = m_connection->get();
    auto pointer = reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection->root()), nullptr));
    if (!pointer)
        return;
    MouseDown down;
    down.button = logical == 1 ? MouseDown::Button::Left : MouseDown::Button::Right;
    down.position = QPoint(pointer->root_x, pointer->root_y);
    down.clickCount = m_clicks.press(int(logical), time, down.position);
    down.modifiers = m_keymap.modifiersFromMask(m_modifierState);
    down.inOwnWindow = pointerPathIsOwn(pointer->child);
    if (onMouse)
        onMouse(down, m_generation);
}

void X11InputReader::keyPressed(xcb_keycode_t keycode)
{
    if (!m_keys || m_keymap.isModifierKey(keycode))
        return;
    xcb_connection_t *c = m_connection->get();
    KeyDown down;
    down.modifiers = m_keymap.modifiersFromMask(m_modifierState);
    auto focus = reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    down.inOwnWindow = focus && ownedByThisProcess(focus->focus);
    if (onKey)
        onKey(down, m_generation);
}

// The press goes to the deepest window under the pointer; it belongs to us
// when that window or one of its ancestors below the root (a window
// manager's frame around our window included) was made by this process.
bool X11InputReader::pointerPathIsOwn(xcb_window_t under)
{
    xcb_connection_t *c = m_connection->get();
    for (int depth = 0; under != XCB_WINDOW_NONE && depth < 8; ++depth) {
        if (ownedByThisProcess(under))
            return true;
        auto pointer = reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, under), nullptr));
        if (!pointer)
            return false;
        under = pointer->child;
    }
    return false;
}

bool X11InputReader::ownedByThisProcess(xcb_window_t window)
{
    if (!m_haveRes || window == XCB_WINDOW_NONE || window == m_connection->root()
        || window == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    const std::optional<qint32> pid = m_connection->clientPid(window);
    return pid && qint64(*pid) == qint64(getpid());
}

void X11InputReader::loadPointerMapping()
{
    xcb_connection_t *c = m_connection->get();
    auto mapping = reply(xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr));
    m_buttonMap.clear();
    if (!mapping)
        return;
    const uint8_t *map = xcb_get_pointer_mapping_map(mapping.get());
    m_buttonMap.assign(map, map + xcb_get_pointer_mapping_map_length(mapping.get()));
}

void X11InputReader::loadModifierState()
{
    if (m_xkbFirstEvent < 0)
        return;
    xcb_connection_t *c = m_connection->get();
    auto state = reply(xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    if (state)
        m_modifierState = state->mods;
}

} // namespace tavelrow
