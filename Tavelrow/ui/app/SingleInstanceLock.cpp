#include "Tavelrow/ui/app/SingleInstanceLock.h"

#include "Tavelrow/ui/app/PathInTheWay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavelrow {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SingleInstanceLock::SingleInstanceLock(QString path)
    : m_path(std::move(path))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    // The file itself stays: removing it while another launch has it open
    // would let that launch lock a file nobody else can find, and a later
    // one make and lock a new file, two holders at once.
    if (m_fd >= 0)
        ::close(m_fd);
}

SingleInstanceLock::State SingleInstanceLock::tryLock()
{
    if (m_fd >= 0)
        return State::held;
    m_problem.clear();
    const QByteArray native = QFile::encodeName(m_path);
    const auto unusable = [&](const QString &reason) {
        m_problem = m_path + QStringLiteral(": ") + reason;
        return State::unusable;
    };

    // Not through a link; and without waiting, which opening a named pipe
    // would do for its other end.
    const int fd = ::open(native.constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        const QString inTheWay = PathInTheWay::describe(m_path, PathInTheWay::Wanted::lockFile);
        return unusable(inTheWay.isEmpty() ? systemReason(error) : inTheWay);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        const QString inTheWay = PathInTheWay::describe(m_path, PathInTheWay::Wanted::lockFile);
        return unusable(inTheWay.isEmpty() ? systemReason(error) : inTheWay);
    }

    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return State::busy;
        return unusable(systemReason(error));
    }
    m_fd = fd;

    // The process id, for a person who looks; nothing reads it. A file with
    // other names as well is some other file of the user's and is left as
    // it is.
    if (info.st_nlink == 1 && ::ftruncate(fd, 0) == 0) {
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    }
    return State::held;
}

} // namespace tavelrow
