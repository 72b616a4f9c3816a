#include "Tavelrow/engine/ExportPanel.h"

#include "TavelrowKit/ExportNaming.h"
#include "TavelrowKit/Recording.h"

namespace tavelrow {

ExportPanel ExportPanel::forExport(ExportFormat format, const Recording &recording)
{
    const QString base = ExportNaming::fileName(recording.displayTitle());
    switch (format) {
    case ExportFormat::markdown:
        return {QStringLiteral("Export as Markdown"),
                QStringLiteral("Tavelrow makes a folder with the Markdown file and an images folder inside."),
                base, ContentType::folder};
    case ExportFormat::pdf:
        return {QStringLiteral("Export as PDF"), std::nullopt, base + QStringLiteral(".pdf"),
                ContentType::pdf};
    case ExportFormat::html:
        break;
    }
    return {QStringLiteral("Export as a Web Page"),
            QStringLiteral("One HTML file with the pictures inside it: send it or open it in any browser."),
            base + QStringLiteral(".html"), ContentType::html};
}

} // namespace tavelrow
