#include "TavelrowKit/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelrow::RegularFile {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

int openForReading(const QString &path)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer; with it the
    // open returns at once and the type check of the callers turns the pipe
    // away.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// Reads into `buffer` from `size` on until it is full or the file ends;
// false on a read error.
bool fill(int fd, QByteArray &buffer, qsizetype &size)
{
    while (size < buffer.size()) {
        const ssize_t got =
            ::read(fd, buffer.data() + size, static_cast<size_t>(buffer.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        size += got;
    }
    return true;
}

} // namespace

std::optional<QByteArray> head(const QString &path, qsizetype bytes)
{
    const Descriptor file(openForReading(path));
    struct stat info {};
    if (file.get() < 0 || bytes < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QByteArray result(bytes, Qt::Uninitialized);
    qsizetype size = 0;
    if (!fill(file.get(), result, size))
        return std::nullopt;
    result.truncate(size);
    return result;
}

std::optional<QByteArray> read(const QString &path, qint64 maxBytes)
{
    const Descriptor file(openForReading(path));
    if (file.get() < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return std::nullopt;

    // The size is only a hint (the file may grow meanwhile): read up to one
    // byte past the limit to notice. The bytes go straight into the result.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > maxBytes)
                break;
            bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, qint64(size) * 2)));
        }
        if (!fill(file.get(), bytes, size))
            return std::nullopt;
        if (size < bytes.size())
            break; // the end of the file
    }
    bytes.truncate(size);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

} // namespace tavelrow::RegularFile
