#pragma once

#include "TavelrowKit/ExportImages.h"
#include "TavelrowKit/MarkStyle.h"

#include <QByteArray>
#include <QString>

namespace tavelrow {

struct Recording;

// Exports a recording as one self-contained web page: a fixed style sheet and
// one list item per step, every picture inlined as base64 PNG data.
namespace HTMLExporter {

// & < > " ' replaced by their character references.
QString escape(const QString &text);

// The whole page as UTF-8. Pictures that cannot be produced are left out.
QByteArray html(const Recording &recording, const PictureLoader &loader,
                const MarkStyle &style = MarkStyle{});

// Writes the page to the file atomically. The page is streamed into the file
// as it is built, one picture at a time, so a long recording is never held in
// memory whole. Throws FileError; on failure the file is left as it was.
void write(const Recording &recording, const QString &path, const PictureLoader &loader,
           const MarkStyle &style = MarkStyle{});

} // namespace HTMLExporter

} // namespace tavelrow
