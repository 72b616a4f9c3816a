#include "XTestInput.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace tavelrow::live {

XTestInput::XTestInput()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_root = it.data->root;
}

XTestInput::~XTestInput()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XTestInput::isValid() const
{
    return m_connection && !xcb_connection_has_error(m_connection) && m_root != 0;
}

void XTestInput::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y)
{
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, x, y, 0);
}

void XTestInput::sync()
{
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XTestInput::moveTo(const QPoint &p)
{
    fake(XCB_MOTION_NOTIFY, 0, int16_t(p.x()), int16_t(p.y()));
    sync();
}

void XTestInput::click(const QPoint &p, int button)
{
    moveTo(p);
    fake(XCB_BUTTON_PRESS, uint8_t(button));
    fake(XCB_BUTTON_RELEASE, uint8_t(button));
    sync();
}

void XTestInput::tapKey(uint8_t keycode)
{
    fake(XCB_KEY_PRESS, keycode);
    fake(XCB_KEY_RELEASE, keycode);
    sync();
}

} // namespace tavelrow::live
