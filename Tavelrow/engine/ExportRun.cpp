#include "Tavelrow/engine/ExportRun.h"

#include "Tavelrow/engine/ErrorText.h"
#include "TavelrowKit/HTMLExporter.h"
#include "TavelrowKit/MarkdownExporter.h"
#include "TavelrowKit/PDFExporter.h"
#include "TavelrowKit/Recording.h"
#include "TavelrowKit/RecordingStore.h"

namespace tavelrow {

QString runExport(const RecordingStore &store, const Recording &recording, ExportFormat format,
                  const QString &destination)
{
    const MarkStyle style;
    const QUuid id = recording.id;
    // The stored files, decoded by the exporter as it goes.
    const PictureLoader loader = [store, id](const Step &step) -> std::optional<StoredPicture> {
        if (!step.image)
            return std::nullopt;
        std::optional<QByteArray> file = store.loadImageFile(*step.image, id);
        if (!file)
            return std::nullopt;
        return StoredPicture::file(std::move(*file));
    };
    switch (format) {
    case ExportFormat::markdown:
        return MarkdownExporter::exportTo(recording, destination, loader, style);
    case ExportFormat::pdf:
        PDFExporter::write(recording, destination, loader, style);
        return destination;
    case ExportFormat::html:
        HTMLExporter::write(recording, destination, loader, style);
        return destination;
    }
    return destination;
}

ExportOutcome runExportCaught(const RecordingStore &store, const Recording &recording,
                              ExportFormat format, const QString &destination)
{
    try {
        return {runExport(store, recording, format, destination), {}};
    } catch (const std::exception &error) {
        return {std::nullopt, ErrorText::describe(error)};
    }
}

} // namespace tavelrow
