#pragma once

#include "platform/GlobalKeyGrab.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XKeyboardMap.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace tavelrow {

// The global shortcut as a passive key grab on the root window, on an X
// connection of its own. The combination is grabbed with and without Caps
// Lock and Num Lock so those locks do not disable it; every grab request is
// checked, so a combination another client holds is refused at once instead
// of failing silently later. Holding the keys fires once: the server is
// asked for detectable auto-repeat, so repeats arrive as presses without
// releases and are ignored until the key goes up. After a keyboard mapping
// change the key is looked up again and grabbed where it now is; when it
// stayed where it was, the grab is kept as it is.
class X11KeyGrab final : public QObject, public GlobalKeyGrab {
    Q_OBJECT
public:
    explicit X11KeyGrab(QObject *parent = nullptr);
    ~X11KeyGrab() override;

    void setPressHandler(std::function<void()> handler) override;
    void setLostHandler(std::function<void()> handler) override;
    bool grab(quint32 keyCode, quint32 modifiers) override;
    void release() override;

    // False when there is no X display to grab on.
    bool isConnected() const;

private:
    struct Grabbed {
        xcb_keycode_t keycode;
        quint16 mask;

        friend bool operator==(const Grabbed &, const Grabbed &) = default;
    };

    // The grabs that make up the combination on the current keyboard map;
    // empty when the key is not on it.
    std::vector<Grabbed> grabsFor(quint32 keyCode, quint32 modifiers) const;
    bool grabOnServer(quint32 keyCode, quint32 modifiers);
    void ungrabOnServer();
    void readEvents();
    void handleEvent(const xcb_generic_event_t *event, bool &mappingChanged);
    void refreshAfterMappingChange();
    void scheduleRead();

    std::unique_ptr<x11::X11Connection> m_connection;
    QSocketNotifier *m_notifier = nullptr;
    int m_xkbFirstEvent = -1;
    XKeyboardMap m_map;
    std::function<void()> m_handler;
    std::function<void()> m_lostHandler;

    // What was asked for, kept to grab again after a mapping change.
    std::optional<std::pair<quint32, quint32>> m_wanted;
    std::vector<Grabbed> m_grabs;
    xcb_keycode_t m_keycode = 0;
    bool m_keyDown = false;
};

} // namespace tavelrow
