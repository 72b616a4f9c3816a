#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Word-wrapped text cut to a number of lines, the last one ending in an
// ellipsis when text was left over. Used where a label may take at most one
// or two lines (sidebar titles, the notice bar).
namespace tavelrow::LineLimit {

// The lines of `text` wrapped at `width` pixels in `font`, at most
// `maxLines` of them (at least one). Empty text gives one empty line.
QStringList lines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace tavelrow::LineLimit
