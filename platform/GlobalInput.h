#pragma once

#include "platform/WindowHit.h"
#include "platform/portable/ClickCounter.h"

#include <QList>
#include <QPoint>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace tavelrow {

// A mouse button going down anywhere on the screen.
struct MouseDown {
    enum class Button { Left, Right };

    Button button = Button::Left;
    int clickCount = 1; // 2 for the second press of a double click...
    QPoint position; // pointer position in screen pixels, origin top left
    quint32 modifiers = 0; // InputModifier bits held at the press
    bool inOwnWindow = false; // the press went to a window of this process
    // Where the press stands among the windows the display maps, for
    // GlobalInput::windowsMappedSince; 0 when that is not known.
    quint64 mark = 0;
    // When the press reached this program (SteadyClock::nowNs); 0 when that
    // is not known.
    qint64 arrivedAt = 0;
    // When a popup on the screen last changed before this press, as far as
    // the display tells (a wheel turned over it, a key pressed while it
    // showed), in SteadyClock::nowNs time; 0 for never. What was read of a
    // popup before then no longer tells what it shows: a list scrolls.
    qint64 popupsChangedAt = 0;
    // The top-level window (X window id) under the press when it was taken
    // in, and the process of that window's application; 0 when not known.
    // A window that goes on the release, such as a dialog closed by its own
    // button, may be gone by the time the press is read.
    quint32 topLevelAtPress = 0;
    qint32 pidAtPress = 0;

    friend bool operator==(const MouseDown &, const MouseDown &) = default;
};

// A key (not a modifier key itself) going down anywhere. Which key is never
// told.
struct KeyDown {
    quint32 modifiers = 0; // InputModifier bits held at the press
    bool inOwnWindow = false; // the keyboard focus is in a window of this process

    friend bool operator==(const KeyDown &, const KeyDown &) = default;
};

// Global mouse and key presses, seen whichever application they go to.
// Handlers run on the GUI thread.
class GlobalInput {
public:
    using MouseHandler = std::function<void(const MouseDown &)>;
    using KeyHandler = std::function<void(const KeyDown &)>;

    virtual ~GlobalInput() = default;

    // Starts reporting left and right button presses; false when presses
    // cannot be watched.
    virtual bool watchMouse(MouseHandler handler) = 0;
    // Starts reporting key presses; false when they cannot be watched.
    virtual bool watchKeys(KeyHandler handler) = 0;
    // Stops both; nothing is reported afterwards.
    virtual void stopWatching() = 0;
    // Hands over, before it returns, every watched press the display made
    // before this call and that is still on its way.
    virtual void catchUp() {}
    // The windows (X window ids) the display mapped after the press with
    // this mark, up to this call, oldest first. Presses the display made
    // before the call are taken in, but handed over only later, in their
    // turn. Empty for mark 0 and where that cannot be told.
    virtual QList<quint32> windowsMappedSince(quint64 mark)
    {
        (void)mark;
        return {};
    }
    // Calls `handler`, on a thread of the input's own and at once, whenever
    // the display tells that a popup on the screen changed (as
    // MouseDown::popupsChangedAt, with that time), while presses are
    // watched. An empty handler stops the calls.
    virtual void whenPopupsChange(std::function<void(qint64 at)> handler) { (void)handler; }
    // Whether the window (X window id) was taken off the screen after the
    // press with this mark and has not come back. False for mark 0 and
    // where that cannot be told.
    virtual bool windowGoneSince(quint32 window, quint64 mark)
    {
        (void)window;
        (void)mark;
        return false;
    }
    // The menu, list or other popup that lay under the point at the press
    // with this mark and was taken off the screen after it (a tap closes a
    // menu on the release, often before the press is read): the press was
    // aimed at it, not at what shows there now. Its id, place, layer and
    // process (0 when not known). Absent for mark 0 and where that cannot
    // be told.
    virtual std::optional<WindowHit> popupGoneSince(quint64 mark, double x, double y)
    {
        (void)mark;
        (void)x;
        (void)y;
        return std::nullopt;
    }
};

// Where presses on an X display are read from: the RECORD extension where
// the server has it (each press with the place it happened), or XInput2 raw
// events, which need the pointer asked where it is.
enum class X11PressSource { recordWhereAvailable, rawEvents };

// Watches the X display named by DISPLAY on connections of its own. Click
// counts follow `limits`, asked at every start of watching; by default the
// desktop's double-click interval and distance.
std::unique_ptr<GlobalInput> makeX11GlobalInput(
    std::function<ClickLimits()> limits = {},
    X11PressSource source = X11PressSource::recordWhereAvailable);

} // namespace tavelrow
