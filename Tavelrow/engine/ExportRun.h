#pragma once

#include "TavelrowKit/ExportFormat.h"

#include <QString>

#include <optional>

namespace tavelrow {

struct Recording;
class RecordingStore;

// How an export run ended: the path of what it wrote, or why it failed.
struct ExportOutcome {
    std::optional<QString> written;
    QString error;

    friend bool operator==(const ExportOutcome &, const ExportOutcome &) = default;
};

// Writes the recording in the format to `destination`, with pictures read
// from the store and the standard marks. For Markdown the destination is the
// folder to make and the result the Markdown file inside it; for PDF and
// HTML the destination is the file, written atomically, and the result.
// Throws the exporter's or the file system's error. Touches nothing but the
// picture files and the destination, so it may run on any thread.
QString runExport(const RecordingStore &store, const Recording &recording, ExportFormat format,
                  const QString &destination);

// runExport with its error caught and described.
ExportOutcome runExportCaught(const RecordingStore &store, const Recording &recording,
                              ExportFormat format, const QString &destination);

} // namespace tavelrow
