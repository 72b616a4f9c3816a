#include "platform/atspi/BusProbe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QStringList>

#include <dbus/dbus.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavelrow::BusProbe {

namespace {

// A value of an address entry, its %XX escapes undone.
QByteArray unescaped(const QString &value)
{
    return QByteArray::fromPercentEncoding(value.toUtf8());
}

// The unix socket an entry names: its path, or its abstract name after a
// NUL byte; absent for entries of other kinds.
std::optional<QByteArray> socketOf(const QString &entry)
{
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon < 0 || entry.left(colon) != QLatin1String("unix"))
        return std::nullopt;
    for (const QString &pair : entry.mid(colon + 1).split(QLatin1Char(','))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = pair.left(equals);
        const QByteArray value = unescaped(pair.mid(equals + 1));
        if (key == QLatin1String("path"))
            return value;
        if (key == QLatin1String("abstract"))
            return QByteArray(1, '\0') + value;
    }
    return std::nullopt;
}

bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (p.revents & events);
    }
}

// Connects without waiting past the deadline; -1 when the socket is not
// there, refuses, or has no room for another connection.
int connectTo(const QByteArray &name, const QDeadlineTimer &deadline)
{
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // A path needs room for its closing NUL; an abstract name is exactly as
    // long as its bytes.
    const bool abstract = name.startsWith('\0');
    const size_t room = sizeof(where.sun_path) - (abstract ? 0 : 1);
    if (name.isEmpty() || size_t(name.size()) > room)
        return -1;
    std::memcpy(where.sun_path, name.constData(), size_t(name.size()));
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&where), length) == 0)
        return fd;
    if (errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof(error);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return fd;
    }
    ::close(fd);
    return -1;
}

// Sends all of `bytes`, waiting for room no later than the deadline.
bool sendAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        const bool full = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (!(n < 0 && errno == EINTR) && !(full && waitFor(fd, POLLOUT, deadline)))
            return false;
    }
    return true;
}

// What the server sends, taken in as it comes, within the deadline.
class Incoming {
public:
    Incoming(int fd, const QDeadlineTimer &deadline)
        : m_fd(fd)
        , m_deadline(deadline)
    {
    }

    // The next line of the handshake, without its "\r\n"; absent when it
    // does not come whole in time or is longer than any server sends.
    std::optional<QByteArray> line()
    {
        for (;;) {
            const qsizetype end = m_bytes.indexOf("\r\n");
            if (end >= 0) {
                const QByteArray line = m_bytes.left(end);
                m_bytes.remove(0, end + 2);
                return line;
            }
            if (m_bytes.size() > maxLine || !more())
                return std::nullopt;
        }
    }

    // The next whole message; absent when it does not come whole in time,
    // is malformed or larger than an answer to the greeting would be.
    DBusMessage *message()
    {
        for (;;) {
            const int needed = m_bytes.size() >= minimumHeader
                ? dbus_message_demarshal_bytes_needed(m_bytes.constData(), int(m_bytes.size()))
                : 0;
            if (needed < 0 || needed > maxMessage)
                return nullptr;
            if (needed > 0 && needed <= m_bytes.size()) {
                DBusMessage *m = dbus_message_demarshal(m_bytes.constData(), needed, nullptr);
                m_bytes.remove(0, needed);
                return m;
            }
            if (!more())
                return nullptr;
        }
    }

private:
    static constexpr qsizetype maxLine = 1024;
    static constexpr int maxMessage = 64 * 1024;
    static constexpr qsizetype minimumHeader = 16;

    bool more()
    {
        char chunk[4096];
        for (;;) {
            if (!waitFor(m_fd, POLLIN, m_deadline))
                return false;
            const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), 0);
            if (n > 0) {
                m_bytes.append(chunk, n);
                return true;
            }
            if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                return false;
        }
    }

    int m_fd;
    QDeadlineTimer m_deadline;
    QByteArray m_bytes;
};

// The server's word that it took us in: "OK" and its 32-digit id.
bool acceptedIn(const QByteArray &line)
{
    static const QByteArray ok = "OK ";
    if (!line.startsWith(ok) || line.size() != ok.size() + 32)
        return false;
    return std::all_of(line.begin() + ok.size(), line.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The first message a client sends a bus, which answers with the client's
// name; sent with the number 1.
QByteArray greeting()
{
    DBusMessage *hello = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
    if (!hello)
        return {};
    dbus_message_set_serial(hello, 1);
    char *bytes = nullptr;
    int length = 0;
    QByteArray result;
    if (dbus_message_marshal(hello, &bytes, &length))
        result = QByteArray(bytes, length);
    dbus_free(bytes);
    dbus_message_unref(hello);
    return result;
}

// The handshake as the D-Bus library makes it when it connects, up to the
// answer to the greeting: the library waits for each step without a time
// limit, so a server that stops anywhere before that would hold it for
// good.
bool handshakes(int fd, const QDeadlineTimer &deadline)
{
    const QByteArray user = QByteArray::number(::getuid()).toHex();
    const QByteArray hello = greeting();
    Incoming in(fd, deadline);
    if (hello.isEmpty()
        || !sendAll(fd, QByteArray(1, '\0') + "AUTH EXTERNAL " + user + "\r\n", deadline))
        return false;
    const std::optional<QByteArray> accepted = in.line();
    if (!accepted || !acceptedIn(*accepted) || !sendAll(fd, "NEGOTIATE_UNIX_FD\r\n", deadline))
        return false;
    const std::optional<QByteArray> passing = in.line();
    if (!passing || (*passing != "AGREE_UNIX_FD" && !passing->startsWith("ERROR")))
        return false;
    if (!sendAll(fd, "BEGIN\r\n" + hello, deadline))
        return false;
    // A bus may say other things before it answers; a few are let by.
    for (int messages = 0; messages < 8; ++messages) {
        DBusMessage *m = in.message();
        if (!m)
            return false;
        const int type = dbus_message_get_type(m);
        const bool answer = dbus_message_get_reply_serial(m) == 1
            && (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR);
        dbus_message_unref(m);
        if (answer)
            return type == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    }
    return false;
}

} // namespace

bool answers(const QString &address, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (const QString &entry : address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const std::optional<QByteArray> name = socketOf(entry);
        if (!name)
            return true;
        const int fd = connectTo(*name, deadline);
        if (fd < 0)
            continue;
        const bool answered = handshakes(fd, deadline);
        ::close(fd);
        return answered;
    }
    return false;
}

} // namespace tavelrow::BusProbe
