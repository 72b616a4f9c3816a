#pragma once

#include "platform/ElementHit.h"
#include "platform/WindowHit.h"

#include <functional>
#include <optional>

namespace tavelrow {

// Reads the control under a click or the field that has the keyboard focus.
// Called on the GUI thread; a read never takes much longer than a second,
// whatever the other application does.
class ElementSource {
public:
    virtual ~ElementSource() = default;

    // The control at the screen point; absent when nothing could be read or
    // the point lies on one of this process's windows.
    virtual std::optional<ElementHit> elementAtPoint(double x, double y) = 0;

    // The control at the screen point inside `window`, the window found
    // under the point when the press came in. A press that opens a popup
    // over the control (a combo box's list, a context menu) is read in the
    // window it was pressed in, not in the popup that is there by the time
    // the control is read. `pressArrivedAt` (MouseDown::arrivedAt; 0 when
    // not known): an element that came on the screen after it, or so
    // shortly before it that nobody could have aimed at it, such as a
    // popover drawn inside the window, was not pressed.
    virtual std::optional<ElementHit> elementInWindow(const WindowHit &window, double x, double y,
                                                      qint64 pressArrivedAt) = 0;

    // The entry under the point of a popup (menu, list) that lay under the
    // press and has gone since, as it was read while the popup showed: what
    // shows there now was not pressed. Absent when the popup was not read
    // in time, or read only before `popupChangedAt` (MouseDown::
    // popupsChangedAt): a list scrolled since shows other entries at the
    // point. `popup` as GlobalInput::popupGoneSince tells it.
    virtual std::optional<ElementHit> elementInGonePopup(const WindowHit &popup, double x, double y,
                                                         qint64 pressArrivedAt,
                                                         qint64 popupChangedAt)
    {
        (void)popup;
        (void)x;
        (void)y;
        (void)pressArrivedAt;
        (void)popupChangedAt;
        return std::nullopt;
    }

    // The control that has the keyboard focus in another application.
    virtual std::optional<ElementHit> focusedElement() = 0;

    // Whether the application of this process tells its controls over
    // accessibility. When it does but no focused control can be read, the
    // focus is on its way from one control to another; an application that
    // does not can never name one.
    virtual bool isAccessible(qint32 pid) = 0;

    // Starts or stops hearing which elements come on the screen, for
    // elementInWindow; they are heard only while clicks are recorded.
    virtual void hearElementsShown(bool on) { (void)on; }

    // A callable, safe on any thread, that tells the reader the popups on
    // the screen may have changed at the time it is given (a list scrolled,
    // GlobalInput::whenPopupsChange), so that what it keeps of them is read
    // again. Empty while elements coming on the screen are not heard.
    virtual std::function<void(qint64 at)> popupChangeListener() { return {}; }

    // Starts or stops hearing the text changes applications announce; they
    // are heard only while typing is recorded.
    virtual void hearTextChanges(bool on) { (void)on; }

    // A mark in the stream of text changes applications announce, for
    // textChangedSince(); taken when a press is handled.
    virtual quint64 textChangeMark() { return 0; }

    // Whether the application announced a change of the element's text
    // after the mark, which tells that keys went into it. Absent when that
    // cannot be told: the application announces no text changes, or the
    // source hears none.
    virtual std::optional<bool> textChangedSince(const ElementHit &element, quint64 mark)
    {
        (void)element;
        (void)mark;
        return std::nullopt;
    }
};

} // namespace tavelrow
