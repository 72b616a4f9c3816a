#include "ExportFixture.h"

#include "TavelrowKit/FileError.h"
#include "TavelrowKit/PDFExporter.h"
#include "TavelrowKit/PDFLayout.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

// Runs one of the PDF tools and gives its standard output.
QString run(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is not installed (scripts/install-deps)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString info(const QString &pdf, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

QString text(const QString &pdf, int page = 0)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    // Ligatures ("fi") come out as one character; compatibility
    // normalisation turns them back into letters.
    return run(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"))
        .normalized(QString::NormalizationForm_KC);
}

// Every word on every page with its top and bottom, in points from the top.
struct Word {
    int page;
    double top;
    double bottom;
    QString text;
};

QList<Word> words(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression pageTag(QStringLiteral("<page "));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\" xMax=\"[^\"]*\" yMax=\"([^\"]*)\">([^<]*)</word>"));
    QList<Word> out;
    const QStringList pages = html.split(pageTag);
    for (qsizetype p = 1; p < pages.size(); ++p) {
        for (const QRegularExpressionMatch &m : wordTag.globalMatch(pages[p]))
            out.append({int(p), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

QString writePdf(const QTemporaryDir &dir, const Recording &recording, const PictureLoader &loader)
{
    const QString path = dir.filePath(QStringLiteral("steps.pdf"));
    PDFExporter::write(recording, path, loader);
    return path;
}

} // namespace

TEST(PDFExporter, LetterPagesWithTitleCaptionsInOrderAndFooters)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    Recording recording = exportfixture::smallRecording();
    recording.title = QStringLiteral("Quarterly (draft) \\ naïve — plan");
    exportfixture::Pictures pictures = exportfixture::smallPictures();
    // Big pictures: each one fills most of a page, so the block after it moves.
    pictures.byName.insert(QStringLiteral("s1.png"), exportfixture::picture(1600, 1000));
    pictures.byName.insert(QStringLiteral("s4.png"), exportfixture::picture(1000, 4000));
    const QString pdf = writePdf(temp, recording, pictures.loader());

    EXPECT_EQ(info(pdf, QStringLiteral("Page size")), QStringLiteral("612 x 792 pts (letter)"));
    EXPECT_EQ(info(pdf, QStringLiteral("Title")), QString::fromUtf8("Quarterly (draft) \\ naïve — plan"));
    EXPECT_EQ(info(pdf, QStringLiteral("Creator")), QStringLiteral("Tavelrow"));
    // Page 1: title, step 1 with its 504 x 315 picture (120 + 16 + 10 + 315 + 22
    // = 483); steps 2 and 3 are short and follow; step 4 (400 high) moves.
    EXPECT_EQ(info(pdf, QStringLiteral("Pages")), QStringLiteral("2"));

    const QString all = text(pdf);
    const QStringList inOrder = {
        QString::fromUtf8("Quarterly (draft) \\ naïve — plan"),
        QStringLiteral("4 steps, recorded"),
        QStringLiteral("Step 1"),
        QStringLiteral("Click \"Save\" [toolbar] *now*"),
        QStringLiteral("Step 2"),
        QString::fromUtf8("Type in “Name”"),
        QStringLiteral("Typed text (what was typed isn't recorded)."),
        QStringLiteral("hello"),
        QStringLiteral("world"),
        QStringLiteral("Step 3"),
        QStringLiteral("Right-click file_name.txt"),
        QStringLiteral("**bold** <script>alert(1)</script>"),
        QStringLiteral("Step 4"),
        QStringLiteral("<script>alert('x')</script>](javascript:alert(1))\\"),
    };
    qsizetype from = 0;
    for (const QString &piece : inOrder) {
        const qsizetype at = all.indexOf(piece, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << piece.toStdString();
        if (at >= 0)
            from = at + piece.size();
    }
    EXPECT_TRUE(text(pdf, 1).contains(QStringLiteral("Page 1")));
    EXPECT_TRUE(text(pdf, 2).contains(QStringLiteral("Page 2")));
    EXPECT_TRUE(text(pdf, 2).contains(QStringLiteral("Step 4")));
    EXPECT_FALSE(text(pdf, 1).contains(QStringLiteral("Step 4")));
}

TEST(PDFExporter, PicturesCarryTheirBoxesInTheirPixels)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    Recording recording = exportfixture::smallRecording();
    recording.steps = {recording.steps[0]};
    const QString pdf = writePdf(temp, recording, exportfixture::smallPictures().loader());

    // The only image in the file is the marked picture itself: no separate
    // shape covers an unmarked one.
    run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, temp.filePath(QStringLiteral("img"))});
    const QStringList images = QDir(temp.path()).entryList({QStringLiteral("img-*.png")});
    ASSERT_EQ(images.size(), 1) << images.join(u' ').toStdString();
    const QImage image(temp.filePath(images.first()));
    ASSERT_EQ(image.size(), QSize(80, 60));
    EXPECT_TRUE(exportfixture::near(image.pixel(10, 20), exportfixture::redactionColour(), 12));
    EXPECT_FALSE(exportfixture::near(image.pixel(30, 20), exportfixture::redactionColour(), 12));
}

TEST(PDFExporter, PicturesAreDrawnAtOnePointPerPixelUnlessTheyDoNotFit)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    Recording recording = exportfixture::smallRecording();
    exportfixture::Pictures pictures;
    // A small dialog keeps its size; a wide window shrinks to the column.
    pictures.byName.insert(QStringLiteral("s1.png"), exportfixture::picture(195, 120));
    pictures.byName.insert(QStringLiteral("s4.png"), exportfixture::picture(1600, 1000));
    const QString pdf = writePdf(temp, recording, pictures.loader());

    // pdfimages reports each drawn picture's resolution: 72 pixels per inch
    // is one pixel per point.
    const QStringList rows = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                 .split(u'\n', Qt::SkipEmptyParts)
                                 .mid(2);
    ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
    QList<QPair<int, int>> sizeAndPpi;
    for (const QString &row : rows) {
        const QStringList columns = row.simplified().split(u' ');
        ASSERT_GE(columns.size(), 14) << row.toStdString();
        sizeAndPpi.append({columns[3].toInt(), columns[12].toInt()});
    }
    EXPECT_EQ(sizeAndPpi[0], qMakePair(195, 72));
    EXPECT_EQ(sizeAndPpi[1], qMakePair(1600, 229)); // 1600 pixels over 504 points
}

TEST(PDFExporter, EmptyRecordingIsOnePageTitledUntitled)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const Recording recording(QUuid::createUuid(), QStringLiteral(" \n "), Date{0});
    const QByteArray bytes = PDFExporter::data(recording, {});
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    const QString pdf = temp.filePath(QStringLiteral("empty.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    EXPECT_EQ(info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(info(pdf, QStringLiteral("Title")), QStringLiteral("Untitled steps"));
    const QString page = text(pdf);
    EXPECT_TRUE(page.contains(QStringLiteral("Untitled steps")));
    EXPECT_TRUE(page.contains(QStringLiteral("0 steps, recorded")));
    EXPECT_TRUE(page.contains(QStringLiteral("Page 1")));
}

// A note far taller than a page runs on over the next pages, line by line,
// and no line is drawn below the bottom margin or over the footer.
TEST(PDFExporter, TallNotesAndCaptionsAreSplitBetweenLines)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    Recording recording(QUuid::createUuid(), QStringLiteral("Long"), Date{0});
    QStringList noteLines;
    for (int i = 1; i <= 150; ++i)
        noteLines << QStringLiteral("note%1").arg(i);
    QString caption;
    for (int i = 1; i <= 900; ++i)
        caption += QStringLiteral("cap%1 ").arg(i);
    recording.steps = {
        exportfixture::step(StepKind::click, QStringLiteral("First"), noteLines.join(u'\n')),
        exportfixture::step(StepKind::click, caption.trimmed(), QString()),
        exportfixture::step(StepKind::click, QStringLiteral("Last"), QString()),
    };
    const QString pdf = writePdf(temp, recording, {});

    const QList<Word> all = words(pdf);
    int pages = 0;
    QStringList notes;
    QStringList captionWords;
    for (const Word &word : all) {
        pages = std::max(pages, word.page);
        const bool footer = word.top >= PDFLayout::footerTop - 1;
        if (footer) {
            EXPECT_TRUE(word.text == QStringLiteral("Page") || word.text == QString::number(word.page))
                << word.text.toStdString();
            continue;
        }
        EXPECT_GE(word.top, PDFLayout::margin - 1) << word.text.toStdString();
        EXPECT_LE(word.bottom, PDFLayout::bottomLimit) << word.text.toStdString();
        if (word.text.startsWith(QStringLiteral("note")))
            notes << word.text;
        if (word.text.startsWith(QStringLiteral("cap")))
            captionWords << word.text;
    }
    EXPECT_EQ(notes, noteLines);
    ASSERT_EQ(captionWords.size(), 900);
    EXPECT_EQ(captionWords.first(), QStringLiteral("cap1"));
    EXPECT_EQ(captionWords.last(), QStringLiteral("cap900"));
    EXPECT_GE(pages, 4);
    EXPECT_EQ(info(pdf, QStringLiteral("Pages")), QString::number(pages));
}

TEST(PDFExporter, WriteErrorsReachTheCaller)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const Recording recording = exportfixture::smallRecording();
    EXPECT_THROW(PDFExporter::write(recording, temp.filePath(QStringLiteral("missing/steps.pdf")), {}),
                 FileError);
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}
