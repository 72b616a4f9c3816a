#pragma once

#include "TavelrowKit/ExportImages.h"
#include "TavelrowKit/MarkStyle.h"

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>

namespace tavelrow {

struct Recording;

// Exports a recording as a printable US-Letter PDF: the title and subtitle,
// then one block per step (label and caption, typed line, note, marked
// picture) flowing over as many pages as needed, "Page N" at the foot of
// every page. Where things go is decided by PDFLayout.
namespace PDFExporter {

// US Letter, portrait, in points.
inline constexpr QSizeF pageSize{612, 792};

// The colour of the "Step N" label.
QColor accentColor();

// The whole document; empty when PDF output cannot be set up.
QByteArray data(const Recording &recording, const PictureLoader &loader,
                const MarkStyle &style = MarkStyle{});

// Writes the document to the file atomically, one picture in memory at a
// time. Throws FileError, also when the document could not be drawn; on
// failure the file is left as it was.
void write(const Recording &recording, const QString &path, const PictureLoader &loader,
           const MarkStyle &style = MarkStyle{});

} // namespace PDFExporter

} // namespace tavelrow
