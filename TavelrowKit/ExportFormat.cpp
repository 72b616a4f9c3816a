#include "TavelrowKit/ExportFormat.h"

namespace tavelrow {

QString textValue(ExportFormat format)
{
    switch (format) {
    case ExportFormat::markdown: return QStringLiteral("markdown");
    case ExportFormat::pdf: return QStringLiteral("pdf");
    case ExportFormat::html: return QStringLiteral("html");
    }
    return {};
}

std::optional<ExportFormat> exportFormatFromText(const QString &text)
{
    for (ExportFormat format : allExportFormats) {
        if (textValue(format) == text)
            return format;
    }
    return std::nullopt;
}

QString title(ExportFormat format)
{
    switch (format) {
    case ExportFormat::markdown: return QStringLiteral("Markdown with Images");
    case ExportFormat::pdf: return QStringLiteral("PDF");
    case ExportFormat::html: return QStringLiteral("Web Page (single HTML file)");
    }
    return {};
}

} // namespace tavelrow
