#include "platform/x11/X11WindowStack.h"

#include <QList>
#include <vector>

namespace tavelrow::x11 {

X11WindowStack::X11WindowStack(X11Connection &connection)
    : m_x(connection)
{
}

QList<TopLevel> X11WindowStack::topToBottom()
{
    QList<TopLevel> result;
    xcb_connection_t *c = m_x.get();
    auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, m_x.root()), nullptr));
    if (!tree)
        return result;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // Ask for every window at once, then collect: one round trip in all.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    attributeCookies.reserve(size_t(count));
    geometryCookies.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(c, children[i]));
        geometryCookies.push_back(xcb_get_geometry(c, children[i]));
    }
    // query_tree lists the children bottom to top.
    for (int i = count - 1; i >= 0; --i) {
        auto attributes = reply(xcb_get_window_attributes_reply(c, attributeCookies[size_t(i)], nullptr));
        auto geometry = reply(xcb_get_geometry_reply(c, geometryCookies[size_t(i)], nullptr));
        if (!attributes || !geometry)
            continue;
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        const double border = geometry->border_width;
        result.append(TopLevel{children[i],
                               ScreenRect{double(geometry->x), double(geometry->y),
                                          geometry->width + 2 * border,
                                          geometry->height + 2 * border},
                               attributes->override_redirect != 0});
    }
    return result;
}

xcb_window_t X11WindowStack::findClient(xcb_window_t topLevel)
{
    // The application's window is the one the window manager marked with
    // WM_STATE: the top-level itself, or a window inside the manager's frame.
    const xcb_atom_t wmState = m_x.atom("WM_STATE");
    QList<xcb_window_t> level{topLevel};
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> next;
        for (xcb_window_t w : level) {
            if (m_x.hasProperty(w, wmState))
                return w;
            auto tree = reply(xcb_query_tree_reply(m_x.get(), xcb_query_tree(m_x.get(), w), nullptr));
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                next.append(children[i]);
        }
        level = next;
    }
    return topLevel; // no window manager: the top-level is the application's own
}

std::optional<qint32> X11WindowStack::pidOf(xcb_window_t window)
{
    if (auto pid = m_x.cardinal(window, m_x.atom("_NET_WM_PID")); pid && *pid > 0)
        return qint32(*pid);
    return m_x.clientPid(window);
}

TopLevelDetails X11WindowStack::describe(const TopLevel &topLevel)
{
    TopLevelDetails d;
    d.client = topLevel.overrideRedirect ? topLevel.window : findClient(topLevel.window);
    d.pid = pidOf(d.client);

    d.title = m_x.text(d.client, m_x.atom("_NET_WM_NAME"));
    if (!d.title)
        d.title = m_x.text(d.client, XCB_ATOM_WM_NAME);

    const QList<quint32> types = m_x.cardinals(d.client, m_x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    d.isDesktop = types.contains(m_x.atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
    if (topLevel.overrideRedirect)
        d.layer = WindowLayer::popup;
    else if (types.contains(m_x.atom("_NET_WM_WINDOW_TYPE_DOCK")))
        d.layer = WindowLayer::dock;

    const xcb_atom_t opacityAtom = m_x.atom("_NET_WM_WINDOW_OPACITY");
    std::optional<quint32> opacity = m_x.cardinal(topLevel.window, opacityAtom);
    if (!opacity && d.client != topLevel.window)
        opacity = m_x.cardinal(d.client, opacityAtom);
    if (opacity)
        d.opacity = double(*opacity) / double(0xffffffffu);

    if (auto wmClass = m_x.bytes(d.client, XCB_ATOM_WM_CLASS)) {
        // Two NUL-terminated strings: instance, then class.
        const QList<QByteArray> parts = wmClass->split('\0');
        d.hints.instance = QString::fromLocal8Bit(parts.value(0));
        d.hints.windowClass = QString::fromLocal8Bit(parts.value(1));
    }
    d.hints.gtkApplicationId = m_x.text(d.client, m_x.atom("_GTK_APPLICATION_ID")).value_or(QString());
    d.hints.kdeDesktopFile = m_x.text(d.client, m_x.atom("_KDE_NET_WM_DESKTOP_FILE")).value_or(QString());
    return d;
}

std::optional<TopLevel> X11WindowStack::topLevelContaining(xcb_window_t window)
{
    xcb_connection_t *c = m_x.get();
    xcb_window_t current = window;
    for (int depth = 0; depth < 64 && current != XCB_NONE; ++depth) {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == m_x.root() || current == m_x.root()) {
            for (const TopLevel &t : topToBottom()) {
                if (t.window == current)
                    return t;
            }
            return std::nullopt;
        }
        current = tree->parent;
    }
    return std::nullopt;
}

std::optional<TopLevel> X11WindowStack::activeTopLevel()
{
    const QList<quint32> active = m_x.cardinals(m_x.root(), m_x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!active.isEmpty() && active.first() != XCB_NONE)
        return topLevelContaining(active.first());

    // Without a window manager, whoever holds the input focus.
    xcb_connection_t *c = m_x.get();
    auto focus = reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || focus->focus == m_x.root())
        return std::nullopt;
    return topLevelContaining(focus->focus);
}

} // namespace tavelrow::x11
