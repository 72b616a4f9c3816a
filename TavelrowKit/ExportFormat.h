#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace tavelrow {

// The three kinds of export. The text value is also the format's identity.
enum class ExportFormat {
    markdown,
    pdf,
    html,
};

inline size_t qHash(ExportFormat format, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(format), seed);
}

// Every format, in the order menus list them.
inline constexpr std::array<ExportFormat, 3> allExportFormats{
    ExportFormat::markdown, ExportFormat::pdf, ExportFormat::html};

// "markdown", "pdf", "html".
QString textValue(ExportFormat format);

// The format whose text value is `text`; absent for any other text.
std::optional<ExportFormat> exportFormatFromText(const QString &text);

// The format's name in menus, without the trailing ellipsis.
QString title(ExportFormat format);

} // namespace tavelrow
