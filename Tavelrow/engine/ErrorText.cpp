#include "Tavelrow/engine/ErrorText.h"

#include "TavelrowKit/FileError.h"
#include "TavelrowKit/RecordingStore.h"

namespace tavelrow::ErrorText {

QString describe(const std::exception &error)
{
    if (const auto *fileError = dynamic_cast<const FileError *>(&error))
        return fileError->description();
    return QString::fromLocal8Bit(error.what());
}

QString recordingTooLarge(qint64 maxFileBytes)
{
    return QStringLiteral("the recording would be over %1, too large to save.")
        .arg(RecordingStore::sizeText(maxFileBytes));
}

} // namespace tavelrow::ErrorText
