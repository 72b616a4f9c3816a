#pragma once

#include <QString>

#include <exception>

namespace tavelrow::ErrorText {

// The text shown after "Couldn't save: " and the like: a file error's own
// description, else what the exception says.
QString describe(const std::exception &error);

// The end of the notice for an edit or a step refused because the recording
// would no longer fit in its file of at most `maxFileBytes`.
QString recordingTooLarge(qint64 maxFileBytes);

} // namespace tavelrow::ErrorText
