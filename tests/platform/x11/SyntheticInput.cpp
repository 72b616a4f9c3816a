#include "x11/SyntheticInput.h"

#include "platform/portable/KeyPositions.h"
#include "platform/x11/XkbSupport.h"

#include <xcb/xtest.h>

namespace tavelrow::testing {

SyntheticInput::SyntheticInput()
{
    if (!m_connection.isValid())
        return;
    m_xkb = x11::enableXkb(m_connection.get()) >= 0;
    m_map.load(m_connection.get(), m_xkb);
}

bool SyntheticInput::isValid() const
{
    if (!m_connection.isValid())
        return false;
    const xcb_query_extension_reply_t *ext =
        xcb_get_extension_data(m_connection.get(), &xcb_test_id);
    return ext && ext->present;
}

xcb_keycode_t SyntheticInput::keycode(quint32 keyCode) const
{
    return m_map.keycodeFor(keyCode).value_or(0);
}

xcb_keycode_t SyntheticInput::keycodeNamed(const char *xkbName) const
{
    const auto position = KeyPositions::forXkbName(xkbName);
    return position ? keycode(position->keyCode) : 0;
}

void SyntheticInput::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y)
{
    xcb_connection_t *c = m_connection.get();
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME,
                        type == XCB_MOTION_NOTIFY ? root() : xcb_window_t(XCB_WINDOW_NONE), x, y,
                        0);
    x11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void SyntheticInput::keyDown(xcb_keycode_t keycode)
{
    fake(XCB_KEY_PRESS, keycode);
}
void SyntheticInput::keyUp(xcb_keycode_t keycode)
{
    fake(XCB_KEY_RELEASE, keycode);
}

void SyntheticInput::tap(xcb_keycode_t keycode)
{
    keyDown(keycode);
    keyUp(keycode);
}

void SyntheticInput::tapWithCtrlAltSuper(xcb_keycode_t keycode)
{
    const xcb_keycode_t held[] = {keycodeNamed("LCTL"), keycodeNamed("LALT"), keycodeNamed("LWIN")};
    for (xcb_keycode_t key : held)
        keyDown(key);
    tap(keycode);
    for (xcb_keycode_t key : held)
        keyUp(key);
}

void SyntheticInput::moveTo(QPoint p)
{
    fake(XCB_MOTION_NOTIFY, 0, int16_t(p.x()), int16_t(p.y()));
}
void SyntheticInput::buttonDown(int button)
{
    fake(XCB_BUTTON_PRESS, uint8_t(button));
}
void SyntheticInput::buttonUp(int button)
{
    fake(XCB_BUTTON_RELEASE, uint8_t(button));
}

void SyntheticInput::click(QPoint p, int button)
{
    moveTo(p);
    buttonDown(button);
    buttonUp(button);
}

void SyntheticInput::holdServer()
{
    xcb_grab_server(m_connection.get());
    x11::reply(xcb_get_input_focus_reply(m_connection.get(),
                                         xcb_get_input_focus(m_connection.get()), nullptr));
}

void SyntheticInput::releaseServer()
{
    xcb_ungrab_server(m_connection.get());
    x11::reply(xcb_get_input_focus_reply(m_connection.get(),
                                         xcb_get_input_focus(m_connection.get()), nullptr));
}

void SyntheticInput::reloadKeymap()
{
    m_map.load(m_connection.get(), m_xkb);
}

} // namespace tavelrow::testing
