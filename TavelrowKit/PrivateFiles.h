#pragma once

#include <QByteArray>
#include <QString>

// File helpers shared by the writers of this library. Everything the program
// stores is private to the user: folders it creates are owner-only, and
// files are replaced atomically so a crash leaves the old or the new file.
namespace tavelrow::PrivateFiles {

// Creates the folder and any missing parents with mode 0700. Folders that
// already exist keep their mode. Throws FileError.
void ensureFolder(const QString &path);

// Writes the bytes to a temporary file beside the target and renames it over
// the target. Throws FileError.
void writeAtomically(const QString &path, const QByteArray &bytes);

} // namespace tavelrow::PrivateFiles
