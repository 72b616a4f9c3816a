#include "ExportFixture.h"

#include "TavelrowKit/ExportNaming.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/HTMLExporter.h"
#include "TavelrowKit/Imaging.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelrow;
using exportfixture::smallPictures;
using exportfixture::smallRecording;

namespace {

const char pageStart[] = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Tavelrow">
<title>@TITLE@</title>
<style>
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
<h1>@TITLE@</h1>
<p class="meta">@SUBTITLE@</p>
<ol>
)";

const char pageEnd[] = "</ol>\n</main>\n</body>\n</html>\n";

QString page(const QString &title, const Recording &recording, const QString &items)
{
    return QString::fromUtf8(pageStart)
               .replace(QStringLiteral("@TITLE@"), title)
               .replace(QStringLiteral("@SUBTITLE@"),
                        HTMLExporter::escape(ExportNaming::subtitle(recording)))
        + items + QString::fromUtf8(pageEnd);
}

// Takes the data URLs out of the page, leaving "@" in their place.
QList<QByteArray> takeDataUrls(QString &html)
{
    static const QRegularExpression dataUrl(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]*)\""));
    QList<QByteArray> payloads;
    for (const QRegularExpressionMatch &m : dataUrl.globalMatch(html))
        payloads.append(m.captured(1).toLatin1());
    html.replace(dataUrl, QStringLiteral("data:image/png;base64,@\""));
    return payloads;
}

} // namespace

TEST(HTMLExporter, EscapesTheFiveSpecialCharacters)
{
    const struct {
        const char *text;
        const char *escaped;
    } cases[] = {
        {"plain — text", "plain — text"},
        {"&<>\"'", "&amp;&lt;&gt;&quot;&#39;"},
        {"&amp;", "&amp;amp;"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a<br>b", "a&lt;br&gt;b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HTMLExporter::escape(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped));
    }
}

// Control characters have no place in a web page: NUL and the other C0
// controls go; tab and line breaks stay.
TEST(HTMLExporter, DropsControlCharacters)
{
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {QString::fromUtf8("a\0b", 3), QStringLiteral("ab")},
        {QStringLiteral("\x01\x07\x08\x0b\x0c\x1b[31m\x1f<"), QStringLiteral("[31m&lt;")},
        {QStringLiteral("tab\tline\nreturn\r"), QStringLiteral("tab\tline\nreturn\r")},
        {QString::fromUtf8("\x7f\u00a0\u200b"), QString::fromUtf8("\x7f\u00a0\u200b")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HTMLExporter::escape(c.text), c.escaped) << c.text.toStdString();
}

TEST(HTMLExporter, PageOfASmallRecordingWithInlinedMarkedPictures)
{
    const Recording recording = smallRecording();
    const exportfixture::Pictures pictures = smallPictures();
    QString html = QString::fromUtf8(HTMLExporter::html(recording, pictures.loader()));

    const QList<QByteArray> payloads = takeDataUrls(html);
    const QString items = QString::fromUtf8(
        "<li class=\"step\">\n<div class=\"head\"><span class=\"num\">1</span>"
        "<h2>Click &quot;Save&quot; [toolbar] *now*</h2></div>\n"
        "<img src=\"data:image/png;base64,@\" alt=\"Step 1: Click &quot;Save&quot; [toolbar] *now*\" "
        "width=\"80\">\n"
        "</li>\n"
        "<li class=\"step\">\n<div class=\"head\"><span class=\"num\">2</span>"
        "<h2>Type in “Name”</h2></div>\n"
        "<p class=\"typed\">Typed text (what was typed isn't recorded).</p>\n"
        "<p class=\"note\">hello<br>world</p>\n"
        "</li>\n"
        "<li class=\"step\">\n<div class=\"head\"><span class=\"num\">3</span>"
        "<h2>Right-click file_name.txt</h2></div>\n"
        "<p class=\"note\">**bold** &lt;script&gt;alert(1)&lt;/script&gt; [x](javascript:alert(1))</p>\n"
        "</li>\n"
        "<li class=\"step\">\n<div class=\"head\"><span class=\"num\">4</span>"
        "<h2>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;](javascript:alert(1))\\</h2></div>\n"
        "<img src=\"data:image/png;base64,@\" alt=\"Step 4: "
        "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;](javascript:alert(1))\\\" width=\"81\">\n"
        "</li>\n");
    EXPECT_EQ(html, page(QStringLiteral("Q3: Plan/Review *draft* &lt;b&gt;"), recording, items));

    ASSERT_EQ(payloads.size(), 2);
    const QSize sizes[] = {{80, 60}, {81, 40}};
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        const QByteArray png = QByteArray::fromBase64(payloads[i], QByteArray::AbortOnBase64DecodingErrors);
        EXPECT_EQ(png.toBase64(), payloads[i]) << "not standard padded base64";
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        const std::optional<QImage> image = Imaging::imageFromData(png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), sizes[i]);
    }
    // The box is in the pixels, not an overlay.
    const QImage first = *Imaging::imageFromData(QByteArray::fromBase64(payloads[0]));
    EXPECT_TRUE(exportfixture::near(first.pixel(10, 20), exportfixture::redactionColour()));
    EXPECT_FALSE(exportfixture::near(first.pixel(30, 20), exportfixture::redactionColour()));
    // The typing step's picture is never asked for.
    EXPECT_FALSE(pictures.asked->contains(recording.steps[1].caption));
}

TEST(HTMLExporter, PageOfAnEmptyRecording)
{
    const Recording recording(QUuid::createUuid(), QStringLiteral("   "), Date{0});
    EXPECT_EQ(QString::fromUtf8(HTMLExporter::html(recording, {})),
              page(QStringLiteral("Untitled steps"), recording, QString()));
}

TEST(HTMLExporter, WriteStreamsTheSamePageIntoTheFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const Recording recording = smallRecording();
    const exportfixture::Pictures pictures = smallPictures();
    const QString path = temp.filePath(QStringLiteral("steps.html"));

    HTMLExporter::write(recording, path, pictures.loader());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), HTMLExporter::html(recording, pictures.loader()));

    EXPECT_THROW(HTMLExporter::write(recording, temp.filePath(QStringLiteral("no/such/dir.html")),
                                     pictures.loader()),
                 FileError);
}
