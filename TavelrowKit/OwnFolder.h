#pragma once

#include <QString>

// A folder that only this user can write, for files that another user must
// not be able to plant or replace beforehand (a lock, a socket) when they
// live below a folder everyone shares, such as the temporary folder.
namespace tavelrow::OwnFolder {

// "<prefix>-<this user's id>": the folder's name below a shared folder.
QString nameFor(const QString &prefix);

// Creates the folder with mode 0700 when it is missing (its parent must
// exist). An existing one is used only when it is a real folder (not a
// link), owned by this user, and neither its group nor others can write to
// it. Throws FileError saying what is wrong.
void ensure(const QString &path);

} // namespace tavelrow::OwnFolder
