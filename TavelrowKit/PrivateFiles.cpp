#include "TavelrowKit/PrivateFiles.h"

#include "TavelrowKit/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelrow::PrivateFiles {

namespace {

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

void ensureFolder(const QString &path)
{
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());

    // Find the missing folders, deepest first, then create them top down so
    // each gets 0700 regardless of the umask.
    QStringList missing;
    for (QString p = target; !p.isEmpty(); p = QFileInfo(p).path()) {
        QFileInfo info(p);
        if (info.exists()) {
            if (!info.isDir())
                throw FileError(p, errnoText(ENOTDIR));
            break;
        }
        missing.prepend(p);
        if (p == QStringLiteral("/"))
            break;
    }

    for (const QString &p : std::as_const(missing)) {
        const QByteArray native = QFile::encodeName(p);
        if (::mkdir(native.constData(), 0700) != 0) {
            const int code = errno;
            // Someone else made it meanwhile: theirs to keep as it is.
            if (code == EEXIST && QFileInfo(p).isDir())
                continue;
            throw FileError(p, errnoText(code));
        }
        if (::chmod(native.constData(), 0700) != 0)
            throw FileError(p, errnoText(errno));
    }
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    // Straight to the descriptor: when a disk fills during a write, the
    // write stops short without an error and Qt has no reason to give
    // ("Unknown error"); the next write here fails with the system's own
    // ("No space left on device"), which the user can act on.
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.handle(), data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : EIO;
            file.cancelWriting();
            throw FileError(path, errnoText(code));
        }
        data += written;
        left -= written;
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
}

} // namespace tavelrow::PrivateFiles
