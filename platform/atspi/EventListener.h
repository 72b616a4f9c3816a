#pragma once

#include <functional>

typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace tavelrow {

// Hears one kind of AT-SPI event ("object:text-changed", say) for as long
// as it lives; nothing when the accessibility bus cannot be reached. The
// events arrive through the GLib main context, which the Qt event loop runs
// on the GUI thread.
class EventListener {
public:
    using Handler = std::function<void(const AtspiEvent &)>;

    // `event` must outlive the listener (a string literal).
    EventListener(const char *event, Handler handler);
    ~EventListener();
    EventListener(const EventListener &) = delete;
    EventListener &operator=(const EventListener &) = delete;

private:
    static void onEvent(AtspiEvent *event, void *self);

    const char *m_event;
    Handler m_handler;
    AtspiEventListener *m_listener = nullptr;
};

} // namespace tavelrow
