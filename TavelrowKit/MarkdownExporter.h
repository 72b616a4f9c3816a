#pragma once

#include "TavelrowKit/ExportImages.h"
#include "TavelrowKit/MarkStyle.h"

#include <QHash>
#include <QString>
#include <QUuid>

namespace tavelrow {

struct Recording;

// Exports a recording as a folder holding one Markdown file and an images
// folder of numbered PNG pictures with the marks painted on.
namespace MarkdownExporter {

// A backslash before each character Markdown could read as markup:
// \ ` * _ [ ] < > # |
QString escape(const QString &text);

// The whole document. picturePaths maps a step's id to the relative path of
// its picture ("images/step-01.png"); steps without an entry get no picture.
QString markdown(const Recording &recording, const QHash<QUuid, QString> &picturePaths);

// Writes images/ (always, also when empty), one picture per step that has
// one, and "<file name of the title>.md" into the folder, creating it as
// needed. Returns the path of the .md file. Throws FileError from the first
// write that fails; files written before it stay.
QString exportTo(const Recording &recording, const QString &folder, const PictureLoader &loader,
                 const MarkStyle &style = MarkStyle{});

} // namespace MarkdownExporter

} // namespace tavelrow
