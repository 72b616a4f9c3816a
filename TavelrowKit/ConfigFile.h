#pragma once

#include "TavelrowKit/TavelrowConfig.h"

#include <QString>

// Reading and writing config.json. The location is passed in; the app keeps
// the file in its data folder.
namespace tavelrow::ConfigFile {

// Never fails: a missing, unreadable or malformed file gives the defaults,
// and each bad value costs only its own setting.
TavelrowConfig load(const QString &path);

// Pretty-printed with sorted keys, written atomically; missing folders are
// created owner-only. Throws FileError.
void save(const TavelrowConfig &config, const QString &path);

} // namespace tavelrow::ConfigFile
