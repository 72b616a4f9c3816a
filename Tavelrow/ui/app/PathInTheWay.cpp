#include "Tavelrow/ui/app/PathInTheWay.h"

#include <QFile>

#include <sys/stat.h>

namespace tavelrow::PathInTheWay {

QString describe(const QString &path, Wanted wanted)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const bool lock = wanted == Wanted::lockFile;
    if (lock ? S_ISREG(info.st_mode) : S_ISSOCK(info.st_mode))
        return {};
    const QString notWanted =
        lock ? QStringLiteral(", not a lock file") : QStringLiteral(", not a socket");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("A link") + notWanted;
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("A folder") + notWanted;
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("A named pipe") + notWanted;
    if (S_ISREG(info.st_mode))
        return QStringLiteral("A file") + notWanted;
    return (lock ? QStringLiteral("Not a regular file") : QStringLiteral("Something else"))
        + notWanted;
}

} // namespace tavelrow::PathInTheWay
