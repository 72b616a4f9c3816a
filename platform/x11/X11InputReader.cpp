#include "platform/x11/X11InputReader.h"

#include "platform/portable/SteadyClock.h"
#include "platform/x11/X11WindowStack.h"
#include "platform/x11/XkbSupport.h"

#include <xcb/res.h>
#include <xcb/xinput.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

namespace tavelrow {

using x11::reply;

X11InputReader::X11InputReader(X11PressSource source)
    : m_source(source)
{
}
X11InputReader::~X11InputReader() = default;

bool X11InputReader::open()
{
    m_connection = std::make_unique<x11::X11Connection>();
    if (!m_connection->isValid())
        return false;
    xcb_connection_t *c = m_connection->get();

    const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
    if (xi && xi->present) {
        auto xiVersion = reply(
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
        if (xiVersion && xiVersion->major_version >= 2)
            m_xiOpcode = xi->major_opcode;
    }
    const bool recorded = openRecordStream();
    if (!recorded && m_xiOpcode < 0)
        return false;

    const xcb_query_extension_reply_t *res = xcb_get_extension_data(c, &xcb_res_id);
    if (res && res->present) {
        auto version =
            reply(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        m_haveRes = version
            && (version->server_major > 1
                || (version->server_major == 1 && version->server_minor >= 2));
    }

    // Recorded presses carry their modifiers; raw events need the state
    // followed alongside.
    m_xkbFirstEvent = x11::enableXkb(c);
    if (m_xkbFirstEvent >= 0) {
        uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        if (!recorded)
            events |= XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
        x11::selectXkbEvents(c, events);
    }
    m_keymap.load(c, m_xkbFirstEvent >= 0);
    loadPointerMapping();
    loadModifierState();
    xcb_flush(c);

    m_notifier = new QSocketNotifier(m_connection->fd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11InputReader::readEvents);
    return true;
}

bool X11InputReader::openRecordStream()
{
    if (m_source == X11PressSource::rawEvents)
        return false;
    auto stream = std::make_unique<x11::X11RecordStream>();
    if (!stream->open())
        return false;
    m_record = std::move(stream);
    m_recordNotifier = new QSocketNotifier(m_record->fd(), QSocketNotifier::Read, this);
    connect(m_recordNotifier, &QSocketNotifier::activated, this, &X11InputReader::readRecorded);
    return true;
}

void X11InputReader::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    delete m_recordNotifier;
    m_recordNotifier = nullptr;
    m_record.reset();
    m_connection.reset();
}

void X11InputReader::select(bool mouse, bool keys, ClickLimits limits, quint64 generation)
{
    // Presses recorded before the change are reported under the old choice.
    if (m_record)
        m_record->catchUp([this](const x11::RecordedInput &element) { handleRecorded(element); });
    m_mouse = mouse;
    m_keys = keys;
    m_generation = generation;
    m_clicks.setLimits(limits);
    m_clicks.reset();
    if (!m_connection || !m_connection->isValid())
        return;
    if (m_record)
        selectRecorded(mouse || keys);
    if (m_xiOpcode < 0)
        return;

    // Raw events report the presses without a record stream; with one they
    // ring the bell for it: the server passes recorded data on only when it
    // flushes its output, which it need not do for a press that goes to no
    // client.
    xcb_connection_t *c = m_connection->get();
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    if (mouse)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (keys)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    xcb_input_xi_select_events(c, m_connection->root(), 1, &mask.head);
    // A round trip, so presses made after this returns are seen.
    reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Events the round trip read ahead are handled from the event loop.
    QTimer::singleShot(0, this, &X11InputReader::readEvents);
}

// Records while anything is watched. When the server would not record
// after all, raw events stand in from then on.
void X11InputReader::selectRecorded(bool watching)
{
    if (!watching) {
        m_record->stop([this](const x11::RecordedInput &element) { handleRecorded(element); });
        listenForTopLevelsShown(false);
        return;
    }
    if (m_record->isRecording())
        return;
    // Who holds the keyboard now is not in the stream: a grab made while
    // nothing was recorded counts as nobody's.
    m_grabs.reset();
    m_ownKeyboardGrab = false;
    m_mapped.clear();
    m_popupsChangedAt = 0;
    listenForTopLevelsShown(true);
    if (m_record->start())
        return;
    listenForTopLevelsShown(false);
    delete m_recordNotifier;
    m_recordNotifier = nullptr;
    m_record.reset();
    if (m_xkbFirstEvent >= 0) {
        x11::selectXkbEvents(m_connection->get(),
                             XCB_XKB_EVENT_TYPE_STATE_NOTIFY
                                 | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY
                                 | XCB_XKB_EVENT_TYPE_MAP_NOTIFY);
        loadModifierState();
    }
}

// The display tells a window coming on the screen only to the clients that
// listen for it. Listening on the root, this reader is told of every
// top-level, and the record stream sees each notice go out, in order with
// the presses. The other notices about the root's children that come with
// it are read and passed over.
void X11InputReader::listenForTopLevelsShown(bool on)
{
    xcb_connection_t *c = m_connection->get();
    const uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the server listens before the stream starts.
    reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void X11InputReader::catchUp()
{
    if (m_record) {
        readRecordedUpToNow();
        return;
    }
    if (!m_connection || !m_connection->isValid())
        return;
    xcb_connection_t *c = m_connection->get();
    // The reply comes after every event the server sent before it.
    reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    readEvents();
}

std::optional<WindowHit> X11InputReader::popupGoneAt(quint64 mark, double x, double y)
{
    if (!m_record || mark == 0)
        return std::nullopt;
    readRecordedUpToNow();
    readEvents(); // where the popups were moved to
    const std::optional<x11::MappedWindowLog::GonePopup> gone = m_mapped.popupGoneAt(mark, x, y);
    if (!gone)
        return std::nullopt;
    WindowHit hit;
    hit.id = gone->window;
    hit.pid = gone->place.pid;
    hit.bounds = gone->place.bounds;
    hit.layer = WindowLayer::popup;
    return hit;
}

void X11InputReader::popupsChanged()
{
    m_popupsChangedAt = SteadyClock::nowNs();
    if (onPopupsChanged)
        onPopupsChanged(m_popupsChangedAt);
}

bool X11InputReader::windowGoneSince(quint32 window, quint64 mark)
{
    if (!m_record || mark == 0)
        return false;
    readRecordedUpToNow();
    return m_mapped.goneSince(window, mark);
}

// Where a popup on the root lies, and whose it is, asked when its mapping
// is read: menus and lists go on a release, and a press read later must
// still know what it landed on. Nothing for ordinary windows, for windows
// inside others, and for a popup already known or gone again.
std::optional<x11::MappedWindowLog::PopupPlace> X11InputReader::popupPlace(
    const x11::RecordedInput &mapping)
{
    if (!mapping.overrideRedirect || mapping.eventWindow != m_connection->root()
        || m_mapped.showsPopup(mapping.window))
        return std::nullopt;
    xcb_connection_t *c = m_connection->get();
    const auto geometry =
        reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, mapping.window), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    const int border = geometry->border_width;
    x11::MappedWindowLog::PopupPlace place;
    place.bounds =
        ScreenRect{double(geometry->x), double(geometry->y), double(geometry->width + 2 * border),
                   double(geometry->height + 2 * border)};
    place.pid = x11::X11WindowStack(*m_connection).pidOf(mapping.window).value_or(0);
    return place;
}

QList<quint32> X11InputReader::mappedSince(quint64 mark)
{
    if (!m_record || mark == 0)
        return {};
    readRecordedUpToNow();
    return m_mapped.since(mark);
}

void X11InputReader::readEvents()
{
    if (!m_connection || !m_connection->isValid())
        return;
    xcb_connection_t *c = m_connection->get();
    while (auto event = reply(xcb_poll_for_event(c)))
        handleEvent(event.get());
}

void X11InputReader::readRecorded()
{
    if (m_record)
        m_record->read([this](const x11::RecordedInput &element) { handleRecorded(element); });
}

void X11InputReader::readRecordedUpToNow()
{
    if (m_record)
        m_record->catchUp([this](const x11::RecordedInput &element) { handleRecorded(element); });
}

void X11InputReader::handleRecorded(const x11::RecordedInput &element)
{
    using Kind = x11::RecordedInput::Kind;
    switch (element.kind) {
    case Kind::buttonPress: {
        // The wheel scrolls an open list under the pointer.
        if (isWheel(element.detail)
            && m_mapped.popupShowsAt(element.position.x(), element.position.y()))
            popupsChanged();
        if (!m_mouse)
            return;
        const std::optional<MouseDown::Button> button = buttonFor(element.detail);
        // A popup of ours (an open menu) grabs the keyboard and the pointer
        // alike: a press outside it only closes it, and the program under
        // the pointer gets nothing.
        if (button) {
            const PathAt path = windowPathAt(element.position);
            reportButton(*button, element.time, element.position, element.state,
                         m_ownKeyboardGrab || path.own, m_mapped.mark(), path);
        }
        return;
    }
    case Kind::windowMapped:
        m_mapped.mapped(element.window, popupPlace(element));
        return;
    case Kind::keyPress:
        // Keys move the choice in an open list, and scroll it.
        if (m_mapped.anyPopupShows())
            popupsChanged();
        keyPressed(xcb_keycode_t(element.detail), element.state);
        return;
    default:
        if (element.kind == Kind::windowGone)
            m_mapped.gone(element.window);
        if (m_grabs.take(element)) {
            const std::optional<quint32> holder = m_grabs.holder();
            m_ownKeyboardGrab = holder && ownedByThisProcess(*holder);
        }
        return;
    }
}

void X11InputReader::handleEvent(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
        const auto *ge = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (ge->extension != m_xiOpcode)
            return;
        const bool press = ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS
            || ge->event_type == XCB_INPUT_RAW_KEY_PRESS;
        if (press && m_record && m_record->isRecording()) {
            // The bell: the press itself comes from the record stream.
            readRecordedUpToNow();
        } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            const auto *raw = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
            rawButtonPressed(raw->detail, raw->time);
        } else if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS) {
            const auto *raw = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event);
            keyPressed(xcb_keycode_t(raw->detail), m_modifierState);
        }
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        // A popup placed again after it came (a list lines its chosen
        // entry up with its box) lies where it was last put.
        const auto *moved = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (moved->event == m_connection->root())
            m_mapped.moved(moved->window,
                           ScreenRect{double(moved->x), double(moved->y),
                                      double(moved->width + 2 * moved->border_width),
                                      double(moved->height + 2 * moved->border_width)});
    } else if (type == XCB_MAPPING_NOTIFY) {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (mapping->request == XCB_MAPPING_POINTER)
            loadPointerMapping();
        else
            m_keymap.load(m_connection->get(), m_xkbFirstEvent >= 0);
    } else if (m_xkbFirstEvent >= 0 && type == m_xkbFirstEvent) {
        // XKB events share one code; the second byte tells them apart.
        const uint8_t xkbType = reinterpret_cast<const uint8_t *>(event)[1];
        if (xkbType == XCB_XKB_STATE_NOTIFY) {
            m_modifierState = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event)->mods;
        } else if (xkbType == XCB_XKB_MAP_NOTIFY || xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
            m_keymap.load(m_connection->get(), true);
            loadModifierState();
        }
    }
}

quint32 X11InputReader::logicalButton(quint32 physicalButton) const
{
    if (physicalButton == 0)
        return 0;
    return physicalButton <= m_buttonMap.size() ? m_buttonMap[physicalButton - 1] : physicalButton;
}

bool X11InputReader::isWheel(quint32 physicalButton) const
{
    const quint32 logical = logicalButton(physicalButton);
    return logical >= 4 && logical <= 7;
}

std::optional<MouseDown::Button> X11InputReader::buttonFor(quint32 physicalButton) const
{
    const quint32 logical = logicalButton(physicalButton);
    if (logical == 1)
        return MouseDown::Button::Left;
    if (logical == 3)
        return MouseDown::Button::Right;
    return std::nullopt;
}

void X11InputReader::rawButtonPressed(quint32 physicalButton, quint32 time)
{
    if (!m_mouse)
        return;
    const std::optional<MouseDown::Button> button = buttonFor(physicalButton);
    if (!button)
        return;
    xcb_connection_t *c = m_connection->get();
    auto pointer =
        reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection->root()), nullptr));
    if (!pointer)
        return;
    reportButton(*button, time, QPoint(pointer->root_x, pointer->root_y), m_modifierState,
                 pointerPathIsOwn(pointer->child), 0, {});
}

void X11InputReader::reportButton(MouseDown::Button button, quint32 time, QPoint position,
                                  quint16 modifierMask, bool inOwnWindow, quint64 mark,
                                  const PathAt &path)
{
    MouseDown down;
    down.button = button;
    down.position = position;
    down.clickCount = m_clicks.press(button == MouseDown::Button::Left ? 1 : 3, time, position);
    down.modifiers = m_keymap.modifiersFromMask(modifierMask & 0xff);
    down.inOwnWindow = inOwnWindow;
    down.mark = mark;
    down.arrivedAt = SteadyClock::nowNs();
    down.popupsChangedAt = m_popupsChangedAt;
    down.topLevelAtPress = path.topLevel;
    down.pidAtPress = path.pid;
    if (onMouse)
        onMouse(down, m_generation);
}

void X11InputReader::keyPressed(xcb_keycode_t keycode, quint16 modifierMask)
{
    if (!m_keys || m_keymap.isModifierKey(keycode))
        return;
    xcb_connection_t *c = m_connection->get();
    KeyDown down;
    down.modifiers = m_keymap.modifiersFromMask(modifierMask & 0xff);
    // A menu of ours holds the keyboard while the focus stays elsewhere.
    if (m_ownKeyboardGrab) {
        down.inOwnWindow = true;
    } else {
        auto focus = reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        down.inOwnWindow = focus && ownedByThisProcess(focus->focus);
    }
    if (onKey)
        onKey(down, m_generation);
}

// The press goes to the deepest window under the pointer; it belongs to us
// when that window or one of its ancestors below the root (a window
// manager's frame around our window included) was made by this process.
bool X11InputReader::pointerPathIsOwn(xcb_window_t under)
{
    xcb_connection_t *c = m_connection->get();
    for (int depth = 0; under != XCB_WINDOW_NONE && depth < 8; ++depth) {
        if (ownedByThisProcess(under))
            return true;
        auto pointer = reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, under), nullptr));
        if (!pointer)
            return false;
        under = pointer->child;
    }
    return false;
}

// The same for a recorded press, which tells where it happened but not the
// window: the windows at that place, from the top-level window down.
X11InputReader::PathAt X11InputReader::windowPathAt(QPoint position)
{
    PathAt path;
    xcb_connection_t *c = m_connection->get();
    const xcb_window_t root = m_connection->root();
    xcb_window_t parent = root;
    const qint32 self = qint32(getpid());
    for (int depth = 0; depth < 8; ++depth) {
        auto at = reply(xcb_translate_coordinates_reply(
            c,
            xcb_translate_coordinates(c, root, parent, int16_t(position.x()),
                                      int16_t(position.y())),
            nullptr));
        if (!at || at->child == XCB_WINDOW_NONE)
            return path;
        if (depth == 0)
            path.topLevel = at->child;
        // The window manager's frame is its own; the windows inside it are
        // the application's, the deepest most surely.
        if (const std::optional<qint32> pid =
                m_haveRes ? m_connection->clientPid(at->child) : std::nullopt) {
            path.pid = *pid;
            if (*pid == self) {
                path.own = true;
                return path;
            }
        }
        parent = at->child;
    }
    return path;
}

bool X11InputReader::ownedByThisProcess(xcb_window_t window)
{
    if (!m_haveRes || window == XCB_WINDOW_NONE || window == m_connection->root()
        || window == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    const std::optional<qint32> pid = m_connection->clientPid(window);
    return pid && qint64(*pid) == qint64(getpid());
}

void X11InputReader::loadPointerMapping()
{
    xcb_connection_t *c = m_connection->get();
    auto mapping = reply(xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr));
    m_buttonMap.clear();
    if (!mapping)
        return;
    const uint8_t *map = xcb_get_pointer_mapping_map(mapping.get());
    m_buttonMap.assign(map, map + xcb_get_pointer_mapping_map_length(mapping.get()));
}

void X11InputReader::loadModifierState()
{
    if (m_xkbFirstEvent < 0)
        return;
    xcb_connection_t *c = m_connection->get();
    auto state =
        reply(xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    if (state)
        m_modifierState = state->mods;
}

} // namespace tavelrow
