#pragma once

#include <QString>

namespace tavelrow::PathInTheWay {

// What the program keeps at a path of its own.
enum class Wanted {
    lockFile, // a regular file
    socket, // a local socket
};

// What stands at the path instead of what is wanted there, in words a user
// can act on ("A folder, not a socket"); empty when the path holds what is
// wanted or nothing at all. A link is never followed.
QString describe(const QString &path, Wanted wanted);

} // namespace tavelrow::PathInTheWay
