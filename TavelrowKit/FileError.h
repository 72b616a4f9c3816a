#pragma once

#include <QString>
#include <stdexcept>

namespace tavelrow {

// A failed file-system operation, thrown by the writers of this library.
// description() is the text shown to the user after "Couldn't save: ".
class FileError : public std::runtime_error {
public:
    FileError(const QString &path, const QString &reason);

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    QString description() const;

private:
    QString m_path;
    QString m_reason;
};

} // namespace tavelrow
