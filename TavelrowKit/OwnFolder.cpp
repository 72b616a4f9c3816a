#include "TavelrowKit/OwnFolder.h"

#include "TavelrowKit/FileError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelrow::OwnFolder {

QString nameFor(const QString &prefix)
{
    return prefix + QLatin1Char('-') + QString::number(::geteuid());
}

void ensure(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Made here, it is ours and owner-only whatever the umask; made by
    // someone else, it has to prove the same.
    if (::mkdir(native.constData(), 0700) == 0) {
        if (::chmod(native.constData(), 0700) != 0)
            throw FileError(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (errno != EEXIST)
        throw FileError(path, QString::fromLocal8Bit(std::strerror(errno)));

    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        throw FileError(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        throw FileError(path, QStringLiteral("A link, not a folder"));
    if (!S_ISDIR(info.st_mode))
        throw FileError(path, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    if (info.st_uid != ::geteuid())
        throw FileError(path, QStringLiteral("Owned by another user"));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw FileError(path, QStringLiteral("Other users can write to it"));
}

} // namespace tavelrow::OwnFolder
