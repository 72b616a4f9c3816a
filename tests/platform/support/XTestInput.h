#pragma once

#include <QPoint>

#include <cstdint>

struct xcb_connection_t;

namespace tavelrow::live {

// Synthesised pointer and key input through the XTEST extension, on an X
// connection of its own. Every call returns once the server has processed it.
class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput &) = delete;
    XTestInput &operator=(const XTestInput &) = delete;

    bool isValid() const;
    void moveTo(const QPoint &screenPoint);
    // Moves there, then presses and releases the button (1 left, 3 right).
    void click(const QPoint &screenPoint, int button = 1);
    // Presses and releases one key by X key code.
    void tapKey(uint8_t keycode);

private:
    void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);
    void sync();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
};

} // namespace tavelrow::live
