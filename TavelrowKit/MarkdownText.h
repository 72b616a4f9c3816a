#pragma once

#include <QString>

// Keeps the text a user wrote inside the place the Markdown exporter gives
// it, whatever Markdown or GitHub-flavoured renderer reads the document.
namespace tavelrow::MarkdownText {

// The text on one line: each line break (LF, CR or CR LF) becomes a space,
// so a caption or title cannot end its heading early, start blocks of its
// own or cut the picture description in two.
QString oneLine(const QString &text);

// A note's Markdown (already escaped) made to end where the note ends. It
// keeps its lines, emphasis, lists and code, but:
// - a code fence it leaves open is closed at its end, so later steps are not
//   turned into code;
// - a line of "=" or "-" right under a line of text is escaped, so it shows
//   as typed instead of making that line a heading;
// - bare web and mail addresses are broken up so that renderers which link
//   them on their own (GitHub's) leave them as plain text, as they look.
// Line breaks come out as LF.
QString keptInNote(const QString &markdown);

// Markdown (already escaped) with its bare web and mail addresses broken up
// so that renderers which link them on their own (GitHub's) leave them as
// plain text, as they look; the reader sees the same characters. Code spans
// are left alone. Notes, titles and captions all go through it.
QString withPlainAddresses(const QString &markdown);

} // namespace tavelrow::MarkdownText
