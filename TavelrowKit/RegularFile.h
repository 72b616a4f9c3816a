#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a file that a user can replace by hand with anything. Only a
// regular file is read (a link to one is fine) and only up to a limit: a
// named pipe cannot block the caller, and a device or a huge file cannot
// fill its memory.
namespace tavelrow::RegularFile {

// The whole file; absent when it is missing, unreadable, not a regular file
// or longer than maxBytes. Never reads more than maxBytes + 1 bytes.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes);

// The first `bytes` bytes of the file, or all of a shorter one; absent when
// it is missing, unreadable or not a regular file.
std::optional<QByteArray> head(const QString &path, qsizetype bytes);

} // namespace tavelrow::RegularFile
