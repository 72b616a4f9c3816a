#include "platform/atspi/BusProbe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QStringList>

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

// The start of the handshake: the NUL byte every client sends first, and a
// request for the server's ways of authentication, which a server answers
// whoever asks.
bool replies(int fd, const QDeadlineTimer &deadline)
{
    static const char hello[] = "\0AUTH\r\n";
    const ssize_t length = sizeof(hello) - 1;
    if (::send(fd, hello, size_t(length), MSG_NOSIGNAL) != length)
        return false;
    if (!waitFor(fd, POLLIN, deadline))
        return false;
    char answer[64];
    return ::recv(fd, answer, sizeof(answer), 0) > 0;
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
        const bool answered = replies(fd, deadline);
        ::close(fd);
        return answered;
    }
    return false;
}

} // namespace tavelrow::BusProbe
