#pragma once

#include "TavelrowKit/ExportFormat.h"

#include <QString>

#include <optional>

namespace tavelrow {

struct Recording;

// What the save dialog of an export shows and proposes. The dialog may
// create folders and shows file extensions.
struct ExportPanel {
    // What the user picks: a new folder (Markdown) or one file.
    enum class ContentType { folder, pdf, html };

    QString title;
    std::optional<QString> message;
    QString proposedName;
    ContentType contentType = ContentType::folder;

    // The dialog for exporting the recording in the format. The proposed
    // name is the recording's title made into a file name, with the
    // format's extension for a single file.
    static ExportPanel forExport(ExportFormat format, const Recording &recording);

    friend bool operator==(const ExportPanel &, const ExportPanel &) = default;
};

} // namespace tavelrow
