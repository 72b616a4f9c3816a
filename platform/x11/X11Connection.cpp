#include "platform/x11/X11Connection.h"

#include <xcb/res.h>

#include <cstring>

namespace tavelrow::x11 {

X11Connection::X11Connection()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    m_connection = xcb_connect(nullptr, &m_screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < m_screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_screen = it.data;
}

X11Connection::~X11Connection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11Connection::isValid() const
{
    return m_connection && !xcb_connection_has_error(m_connection) && m_screen;
}

xcb_atom_t X11Connection::atom(const char *name)
{
    const QByteArray key(name);
    if (auto it = m_atoms.constFind(key); it != m_atoms.constEnd())
        return *it;
    auto r = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), name), nullptr));
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (r)
        m_atoms.insert(key, atom);
    return atom;
}

Reply<xcb_get_property_reply_t> X11Connection::property(xcb_window_t window, xcb_atom_t property,
                                                        xcb_atom_t type)
{
    // 64 KiB of any property is plenty for titles, classes and ids.
    return reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 16384),
        nullptr));
}

std::optional<quint32> X11Connection::cardinal(xcb_window_t window, xcb_atom_t prop)
{
    const QList<quint32> values = cardinals(window, prop, XCB_ATOM_CARDINAL);
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

QList<quint32> X11Connection::cardinals(xcb_window_t window, xcb_atom_t prop, xcb_atom_t type)
{
    QList<quint32> values;
    auto r = property(window, prop, type);
    if (!r || r->format != 32 || r->type != type)
        return values;
    const int n = xcb_get_property_value_length(r.get()) / 4;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(r.get()));
    for (int i = 0; i < n; ++i)
        values.append(data[i]);
    return values;
}

std::optional<QString> X11Connection::text(xcb_window_t window, xcb_atom_t prop)
{
    auto r = property(window, prop, XCB_GET_PROPERTY_TYPE_ANY);
    if (!r || r->format != 8 || r->type == XCB_ATOM_NONE)
        return std::nullopt;
    const char *data = static_cast<const char *>(xcb_get_property_value(r.get()));
    const int length = xcb_get_property_value_length(r.get());
    if (r->type == atom("UTF8_STRING"))
        return QString::fromUtf8(data, length);
    if (r->type == XCB_ATOM_STRING)
        return QString::fromLatin1(data, length);
    return std::nullopt;
}

std::optional<QByteArray> X11Connection::bytes(xcb_window_t window, xcb_atom_t prop)
{
    auto r = property(window, prop, XCB_GET_PROPERTY_TYPE_ANY);
    if (!r || r->type == XCB_ATOM_NONE)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

bool X11Connection::hasProperty(xcb_window_t window, xcb_atom_t prop)
{
    auto r = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

void X11Connection::drainEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        std::free(event);
}

bool X11Connection::selectionOwned(const QByteArray &name)
{
    const xcb_atom_t selection = atom(name.constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    auto r = reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
    return r && r->owner != XCB_NONE;
}

std::optional<qint32> X11Connection::clientPid(xcb_window_t window)
{
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t *res = xcb_get_extension_data(m_connection, &xcb_res_id);
    if (!res || !res->present)
        return std::nullopt;
    xcb_res_client_id_spec_t query{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto ids = reply(xcb_res_query_client_ids_reply(
        m_connection, xcb_res_query_client_ids(m_connection, 1, &query), nullptr));
    if (!ids)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
            && xcb_res_client_id_value_value_length(it.data) >= 1) {
            const qint32 pid = qint32(*xcb_res_client_id_value_value(it.data));
            if (pid > 0)
                return pid;
        }
    }
    return std::nullopt;
}

} // namespace tavelrow::x11
