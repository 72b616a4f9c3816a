#pragma once

#include <QString>

// Where the program keeps its files: $XDG_DATA_HOME/Tavelrow (by default
// ~/.local/share/Tavelrow). Computed on every call, so a changed environment
// is honoured; nothing is created.
namespace tavelrow::AppPaths {

// The folder holding config.json and Recordings/.
QString dataFolder();
// The root of the recording store.
QString storeRoot();
// The settings file.
QString configFile();

} // namespace tavelrow::AppPaths
