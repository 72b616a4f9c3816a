#pragma once

#include "TavelrowKit/TavelrowConfig.h"

#include <QString>

// Reading and writing config.json. The location is passed in; the app keeps
// the file in its data folder.
namespace tavelrow::ConfigFile {

// The six settings take a few hundred bytes; a file beyond this is no
// settings file and is not read.
inline constexpr qint64 maxFileBytes = 1024 * 1024;

// Never fails: a missing, unreadable or malformed file gives the defaults,
// and each bad value costs only its own setting. Anything but a regular file
// (a link to one is fine) or a file over maxFileBytes counts as unreadable.
TavelrowConfig load(const QString &path);

// Pretty-printed with sorted keys, written atomically; missing folders are
// created owner-only. Throws FileError.
void save(const TavelrowConfig &config, const QString &path);

} // namespace tavelrow::ConfigFile
