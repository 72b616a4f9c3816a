#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

namespace tavelrow {

struct Recording;

// Names and texts that every export shares.
namespace ExportNaming {

// Longest name fileName() gives, in user-perceived characters.
inline constexpr int maxFileNameCharacters = 80;

// Longest name fileName() gives, in UTF-8 bytes. Linux allows 255 bytes in
// one file name; the longest extension an export adds (".html") and the
// suffix of the temporary file an atomic write goes through (".XXXXXX")
// must still fit.
inline constexpr int maxFileNameBytes = 255 - 5 - 7;

// A file name without extension made from a title: no slashes, colons or
// control characters, no blanks or dots at either end, at most
// maxFileNameCharacters characters and maxFileNameBytes bytes, "Steps" when
// nothing is left.
QString fileName(const QString &title);

// "step-" + n zero-padded to the digits of total (at least two) + ".png".
QString imageName(qint64 n, qint64 total);

// "<count> step(s), recorded <long date and short time>", the line under the
// title of every export.
QString subtitle(const Recording &recording, const QLocale &locale = QLocale::system(),
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace ExportNaming

} // namespace tavelrow
