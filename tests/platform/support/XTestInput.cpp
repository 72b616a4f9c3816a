#include "XTestInput.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace tavelrow::live {

XTestInput::XTestInput()
{
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        root_ = it.data->root;
}

XTestInput::~XTestInput()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool XTestInput::isValid() const
{
    return connection_ && !xcb_connection_has_error(connection_) && root_ != 0;
}

void XTestInput::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y)
{
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, x, y, 0);
}

void XTestInput::sync()
{
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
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
