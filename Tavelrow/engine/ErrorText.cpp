#include "Tavelrow/engine/ErrorText.h"

#include "TavelrowKit/FileError.h"

namespace tavelrow::ErrorText {

QString describe(const std::exception &error)
{
    if (const auto *fileError = dynamic_cast<const FileError *>(&error))
        return fileError->description();
    return QString::fromLocal8Bit(error.what());
}

} // namespace tavelrow::ErrorText
