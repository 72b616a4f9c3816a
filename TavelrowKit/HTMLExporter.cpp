#include "TavelrowKit/HTMLExporter.h"

#include "TavelrowKit/ExportNaming.h"
#include "TavelrowKit/ExportPictures.h"
#include "TavelrowKit/ExportText.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/Recording.h"

#include <QSaveFile>

#include <functional>

namespace tavelrow::HTMLExporter {

namespace {

using Sink = std::function<void(QByteArrayView)>;

constexpr char pageHead[] = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Tavelrow">
)";

constexpr char styleSheet[] = R"(<style>
body { font: 16px/1.5 -apple-system, BlinkMacSystemFont, "Segoe UI", Helvetica, Arial, sans-serif; color: #1d1d1f; background: #f5f5f7; margin: 0; padding: 32px 16px; }
main { max-width: 920px; margin: 0 auto; }
h1 { font-size: 30px; margin: 0 0 4px; }
.meta { color: #6e6e73; margin: 0 0 28px; }
ol { list-style: none; padding: 0; margin: 0; }
.step { background: #fff; border-radius: 14px; padding: 18px 20px; margin: 0 0 18px; box-shadow: 0 1px 3px rgba(0,0,0,.08); }
.head { display: flex; align-items: baseline; gap: 12px; }
.num { flex: none; width: 30px; height: 30px; border-radius: 50%; background: #d1572a; color: #fff; font-weight: 700; display: inline-flex; align-items: center; justify-content: center; }
h2 { font-size: 19px; margin: 0; }
.note { margin: 10px 0 0 42px; white-space: normal; }
.typed { margin: 8px 0 0 42px; color: #6e6e73; font-style: italic; }
img { display: block; max-width: 100%; height: auto; margin: 14px 0 0; border-radius: 8px; border: 1px solid #e5e5ea; }
@media (prefers-color-scheme: dark) {
  body { background: #1c1c1e; color: #f2f2f7; } .step { background: #2c2c2e; box-shadow: none; } .meta, .typed { color: #a1a1a6; } img { border-color: #3a3a3c; }
}
@media print { body { background: #fff; } .step { box-shadow: none; border: 1px solid #ddd; break-inside: avoid; } }
</style>
</head>
<body>
<main>
)";

constexpr char pageFoot[] = "</ol>\n</main>\n</body>\n</html>\n";

void item(const Step &step, qsizetype number, ExportPictures &pictures, const Sink &out)
{
    const QByteArray n = QByteArray::number(number);
    const QByteArray caption = escape(step.caption).toUtf8();

    QByteArray text;
    text += "<li class=\"step\">\n<div class=\"head\"><span class=\"num\">" + n + "</span><h2>"
        + caption + "</h2></div>\n";
    if (step.kind == StepKind::typing)
        text += "<p class=\"typed\">Typed text (what was typed isn't recorded).</p>\n";
    const QString note = step.note.trimmed();
    if (!note.isEmpty()) {
        QString escaped = escape(note);
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        text += "<p class=\"note\">" + escaped.toUtf8() + "</p>\n";
    }
    out(text);

    ExportPictures::Prepared prepared = pictures.take(number - 1);
    std::optional<QByteArray> png = std::move(prepared.png);
    // One CSS pixel per picture pixel, as the capture was on screen; the
    // style sheet's max-width shrinks a wider picture to the column.
    const qsizetype width = prepared.width;
    if (png) {
        out("<img src=\"data:image/png;base64,");
        out(png->toBase64());
        png.reset();
        out("\" alt=\"Step " + n + ": " + caption + "\" width=\"" + QByteArray::number(width)
            + "\">\n");
    }
    out("</li>\n");
}

void build(const Recording &recording, const PictureLoader &loader, const MarkStyle &style,
           const Sink &out)
{
    const QByteArray title = escape(recording.displayTitle()).toUtf8();
    out(pageHead);
    out("<title>" + title + "</title>\n");
    out(styleSheet);
    out("<h1>" + title + "</h1>\n");
    out("<p class=\"meta\">" + escape(ExportNaming::subtitle(recording)).toUtf8() + "</p>\n");
    out("<ol>\n");
    ExportPictures pictures(recording.steps, loader, style, ExportPictures::Output::png);
    for (qsizetype index = 0; index < recording.steps.size(); ++index)
        item(recording.steps[index], index + 1, pictures, out);
    out(pageFoot);
}

} // namespace

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default:
            if (!ExportText::isStrayControl(c))
                out += c;
        }
    }
    return out;
}

QByteArray html(const Recording &recording, const PictureLoader &loader, const MarkStyle &style)
{
    QByteArray page;
    build(recording, loader, style, [&page](QByteArrayView bytes) { page.append(bytes); });
    return page;
}

void write(const Recording &recording, const QString &path, const PictureLoader &loader,
           const MarkStyle &style)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    // Leaving by an exception drops the temporary file; the target stays as
    // it was.
    build(recording, loader, style, [&](QByteArrayView bytes) {
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            throw FileError(path, file.errorString());
    });
    if (!file.commit())
        throw FileError(path, file.errorString());
}

} // namespace tavelrow::HTMLExporter
