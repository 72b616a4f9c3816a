#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace tavelrow {

// One key combination taken for this program from every other application.
class GlobalKeyGrab {
public:
    virtual ~GlobalKeyGrab() = default;

    // What runs, on the GUI thread, each time the grabbed combination is
    // pressed. Holding the keys down counts as one press.
    virtual void setPressHandler(std::function<void()> handler) = 0;

    // What runs, on the GUI thread, when a combination that was grabbed is
    // lost without being released: after a keyboard change it could not be
    // taken again. Nothing is grabbed afterwards.
    virtual void setLostHandler(std::function<void()> handler) = 0;

    // Takes the key at the stored key position `keyCode` with the modifier
    // bits `modifiers` (see InputModifier), in place of any earlier grab.
    // False when the display refused it (another client holds it, or the
    // key does not exist); then nothing is grabbed.
    virtual bool grab(quint32 keyCode, quint32 modifiers) = 0;

    // Gives the combination back; nothing happens when none is grabbed.
    virtual void release() = 0;
};

// The grab on the X display named by DISPLAY, on a connection of its own.
// Without a display every grab is refused.
std::unique_ptr<GlobalKeyGrab> makeX11KeyGrab();

} // namespace tavelrow
