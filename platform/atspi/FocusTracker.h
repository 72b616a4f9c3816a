#pragma once

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace tavelrow {

// Remembers the element that last announced it took the keyboard focus.
// The announcements arrive through the GLib main context, which the Qt event
// loop runs on the GUI thread.
class FocusTracker {
public:
    FocusTracker();
    ~FocusTracker();
    FocusTracker(const FocusTracker &) = delete;
    FocusTracker &operator=(const FocusTracker &) = delete;

    // A new reference to the last focused element, or null. The caller
    // unrefs it.
    AtspiAccessible *current() const;

private:
    static void onEvent(AtspiEvent *event, void *self);
    void set(AtspiAccessible *element);

    AtspiEventListener *m_listener = nullptr;
    AtspiAccessible *m_current = nullptr;
};

} // namespace tavelrow
