#include "TavelrowKit/FileError.h"

namespace tavelrow {

FileError::FileError(const QString &path, const QString &reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString())
    , m_path(path)
    , m_reason(reason)
{
}

QString FileError::description() const
{
    return m_path + QStringLiteral(": ") + m_reason;
}

} // namespace tavelrow
