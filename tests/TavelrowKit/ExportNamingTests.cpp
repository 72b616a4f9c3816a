#include "TavelrowKit/ExportFormat.h"
#include "TavelrowKit/ExportNaming.h"
#include "TavelrowKit/PrivateFiles.h"
#include "TavelrowKit/Recording.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

int graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

TEST(ExportFormat, CasesTextValuesAndTitlesInMenuOrder)
{
    ASSERT_EQ(allExportFormats.size(), 3u);
    const struct {
        ExportFormat format;
        const char *text;
        const char *title;
    } cases[] = {
        {ExportFormat::markdown, "markdown", "Markdown with Images"},
        {ExportFormat::pdf, "pdf", "PDF"},
        {ExportFormat::html, "html", "Web Page (single HTML file)"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(allExportFormats[i], cases[i].format);
        EXPECT_EQ(textValue(cases[i].format), QLatin1String(cases[i].text));
        EXPECT_EQ(title(cases[i].format), QLatin1String(cases[i].title));
        EXPECT_EQ(exportFormatFromText(QLatin1String(cases[i].text)), cases[i].format);
    }
}

TEST(ExportFormat, OnlyTheExactTextValuesAreFormats)
{
    for (const char *text : {"", "Markdown", "PDF", "md", "htm", " html", "markdown\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(exportFormatFromText(QString::fromUtf8(text)), std::nullopt);
    }
}

TEST(ExportNaming, FileNameFromTitle)
{
    const QString a79 = repeated(QStringLiteral("a"), 79);
    const struct {
        QString title;
        QString name;
    } cases[] = {
        {QStringLiteral("Q3: Plan/Review"), QStringLiteral("Q3- Plan-Review")},
        {QStringLiteral("..."), QStringLiteral("Steps")},
        {QString(), QStringLiteral("Steps")},
        {QStringLiteral(" \t\n "), QStringLiteral("Steps")},
        {QStringLiteral("Untitled steps"), QStringLiteral("Untitled steps")},
        {QStringLiteral(" . .hidden. ."), QStringLiteral("hidden")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("-etc-passwd")},
        {QStringLiteral(".."), QStringLiteral("Steps")},
        // Controls and format characters go, also inside the title.
        {QStringLiteral("Tab\there\nand\rthere"), QStringLiteral("Tabhereandthere")},
        {QString::fromUtf8("nul\0byte", 8), QStringLiteral("nulbyte")},
        {QString::fromUtf8("\u200Bzero\u200Dwidth\u00AD\u200E"), QStringLiteral("zerowidth")},
        {QString::fromUtf8("\u0085next line\u0085"), QStringLiteral("next line")},
        // Blanks other than the space are trimmed too.
        {QString::fromUtf8("\u00A0\u3000wide\u2003"), QStringLiteral("wide")},
        // Cut to 80 characters; a space or dot the cut leaves at the end goes
        // too, as it would at either end of a shorter title.
        {a79 + QStringLiteral(" ") + repeated(QStringLiteral("b"), 20), a79},
        {a79 + QStringLiteral(".") + repeated(QStringLiteral("b"), 20), a79},
        {a79 + QStringLiteral("..b"), a79},
        {a79.left(77) + QStringLiteral(". .") + QStringLiteral("b"), a79.left(77)},
        {QStringLiteral("a.") + repeated(QStringLiteral("b"), 77) + QStringLiteral(".c"),
         QStringLiteral("a.") + repeated(QStringLiteral("b"), 77)},
        {repeated(QStringLiteral("x"), 80), repeated(QStringLiteral("x"), 80)},
        // Characters are what the user sees: an accent does not count.
        {repeated(QStringLiteral("e\u0301"), 100), repeated(QStringLiteral("e\u0301"), 80)},
        {repeated(QString::fromUtf8("漢"), 100), repeated(QString::fromUtf8("漢"), 80)},
        // 80 emoji would be 320 bytes: the byte limit cuts first.
        {repeated(QString::fromUtf8("😀"), 100), repeated(QString::fromUtf8("😀"), 60)},
        {QStringLiteral("ab ") + repeated(QString::fromUtf8("😀"), 60),
         QStringLiteral("ab ") + repeated(QString::fromUtf8("😀"), 60)},
        {QStringLiteral("abcd ") + repeated(QString::fromUtf8("😀"), 60),
         QStringLiteral("abcd ") + repeated(QString::fromUtf8("😀"), 59)},
        // One character longer than the limit on its own leaves nothing.
        {QStringLiteral("a") + repeated(QStringLiteral("\u0301"), 200), QStringLiteral("Steps")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(ExportNaming::fileName(c.title), c.name);
    }
}

TEST(ExportNaming, FileNameAlwaysFitsOneLinuxFileName)
{
    const QString pieces[] = {
        QStringLiteral("a"), QString::fromUtf8("é"), QString::fromUtf8("漢"), QString::fromUtf8("😀"),
        QString::fromUtf8("👩‍👩‍👧‍👦"), QStringLiteral("e\u0301\u0302"), QString::fromUtf8("🇩🇪"),
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &piece : pieces) {
        for (const QString &title : {repeated(piece, 200), QStringLiteral("x ") + repeated(piece, 200)}) {
            SCOPED_TRACE(title.left(8).toStdString());
            const QString name = ExportNaming::fileName(title);
            EXPECT_LE(name.toUtf8().size(), ExportNaming::maxFileNameBytes);
            EXPECT_LE(graphemes(name), ExportNaming::maxFileNameCharacters);
            // Joiners are format characters, dropped before the cut.
            EXPECT_TRUE(QString(title).remove(QChar(0x200D)).startsWith(name))
                << "cut inside a character";
            EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
            // The longest name with the longest extension is a valid file.
            const QString path = dir.filePath(name + QStringLiteral(".html"));
            EXPECT_NO_THROW(PrivateFiles::writeAtomically(path, "x"));
            EXPECT_TRUE(QFileInfo::exists(path));
        }
    }
}

TEST(ExportNaming, ImageNamesArePaddedToTheStepCount)
{
    const struct {
        qint64 n;
        qint64 total;
        const char *name;
    } cases[] = {
        {7, 9, "step-07.png"},     {1, 1, "step-01.png"},     {1, 0, "step-01.png"},
        {10, 10, "step-10.png"},   {7, 120, "step-007.png"},  {100, 100, "step-100.png"},
        {99, 100, "step-099.png"}, {5, 1000, "step-0005.png"}, {123, 99, "step-123.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportNaming::imageName(c.n, c.total), QLatin1String(c.name));
    }
}

TEST(ExportNaming, SubtitleCountsStepsAndGivesTheLongDate)
{
    // 2026-12-15 03:47:00 UTC.
    const Date created{818999220.0};
    const QTimeZone utc = QTimeZone::utc();
    const QLocale us(QLocale::English, QLocale::UnitedStates);

    Recording recording(QUuid::createUuid(), QStringLiteral("t"), created);
    const QString when = us.toString(QTime(3, 47), us.timeFormat(QLocale::ShortFormat));
    EXPECT_EQ(ExportNaming::subtitle(recording, us, utc),
              QStringLiteral("0 steps, recorded December 15, 2026 at ") + when);
    recording.steps.append(Step{});
    EXPECT_EQ(ExportNaming::subtitle(recording, us, utc),
              QStringLiteral("1 step, recorded December 15, 2026 at ") + when);
    recording.steps.append(Step{});
    EXPECT_EQ(ExportNaming::subtitle(recording, us, utc),
              QStringLiteral("2 steps, recorded December 15, 2026 at ") + when);

    // The date is the local one of the zone given, and no weekday is shown.
    const QString tokyo =
        ExportNaming::subtitle(recording, us, QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    EXPECT_TRUE(tokyo.startsWith(QStringLiteral("2 steps, recorded December 15, 2026 at 12:47")))
        << tokyo.toStdString();
    const QString german = ExportNaming::subtitle(recording, QLocale(QLocale::German), utc);
    EXPECT_TRUE(german.contains(QStringLiteral("15. Dezember 2026"))) << german.toStdString();
    EXPECT_FALSE(german.contains(QStringLiteral("Dienstag"))) << german.toStdString();
}
