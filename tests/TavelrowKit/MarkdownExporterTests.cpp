#include "ExportFixture.h"

#include "TavelrowKit/ExportNaming.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/MarkdownExporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelrow;
using exportfixture::smallPictures;
using exportfixture::smallRecording;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString expectedSmallDocument(const Recording &recording)
{
    return QStringLiteral("# Q3: Plan/Review \\*draft\\* \\<b\\>\n\n_")
        + MarkdownExporter::escape(ExportNaming::subtitle(recording)) + QStringLiteral("_\n")
        + QStringLiteral("\n## 1. Click \"Save\" \\[toolbar\\] \\*now\\*\n"
                         "\n![Step 1: Click \"Save\" (toolbar) *now*](images/step-01.png)\n")
        + QString::fromUtf8("\n## 2. Type in “Name”\n"
                            "\n_Typed text (what was typed isn't recorded)._\n"
                            "\nhello\nworld\n")
        // Emphasis in a note passes; HTML and links do not.
        + QStringLiteral("\n## 3. Right-click file\\_name.txt\n"
                         "\n**bold** \\<script\\>alert(1)\\</script\\> \\[x\\](javascript:alert(1))\n")
        + QStringLiteral("\n## 4. \\<script\\>alert('x')\\</script\\>\\](javascript:alert(1))\\\\\n"
                         "\n![Step 4: \\<script\\>alert('x')\\</script\\>)(javascript:alert(1))\\\\]"
                         "(images/step-04.png)\n");
}

} // namespace

TEST(MarkdownExporter, EscapesTheTenMarkupCharacters)
{
    const struct {
        const char *text;
        const char *escaped;
    } cases[] = {
        {"plain text 1. - + ! ( ) { } ~", "plain text 1. - + ! ( ) { } ~"},
        {"\\`*_[]<>#|", "\\\\\\`\\*\\_\\[\\]\\<\\>\\#\\|"},
        {"[x](javascript:alert(1))", "\\[x\\](javascript:alert(1))"},
        {"<script>", "\\<script\\>"},
        {"a\\", "a\\\\"},
        {"naïve — ok", "naïve — ok"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MarkdownExporter::escape(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped));
    }
}

// NUL and the other C0 controls never reach the file; tab and line breaks
// are left to the rules of each place.
TEST(MarkdownExporter, DropsControlCharacters)
{
    const QString controls = QString::fromUtf8("\0\x01\x08\x0b\x0c\x1b\x1f", 7);
    EXPECT_EQ(MarkdownExporter::escape("a" + controls + "b\t*"), QStringLiteral("ab\t\\*"));

    Recording recording(QUuid::createUuid(), "Title" + controls, Date{0});
    recording.steps = {exportfixture::step(StepKind::click, "Click" + controls + " OK",
                                           "note" + controls + "\ttext", QStringLiteral("p.png"))};
    const QString md =
        MarkdownExporter::markdown(recording, {{recording.steps[0].id, "images/step-01.png"}});
    for (const QChar c : controls)
        EXPECT_FALSE(md.contains(c)) << "U+" << int(c.unicode());
    EXPECT_TRUE(md.startsWith(QStringLiteral("# Title\n"))) << md.toStdString();
    EXPECT_TRUE(
        md.contains(QStringLiteral("\n## 1. Click OK\n\nnote\ttext\n\n![Step 1: Click OK]")))
        << md.toStdString();
}

TEST(MarkdownExporter, DocumentOfASmallRecording)
{
    const Recording recording = smallRecording();
    QHash<QUuid, QString> paths;
    paths.insert(recording.steps[0].id, QStringLiteral("images/step-01.png"));
    paths.insert(recording.steps[3].id, QStringLiteral("images/step-04.png"));
    EXPECT_EQ(MarkdownExporter::markdown(recording, paths), expectedSmallDocument(recording));
}

TEST(MarkdownExporter, PicturePathsHaveTheirSpacesEncoded)
{
    Recording recording = smallRecording();
    recording.steps = {recording.steps[0]};
    const QString md = MarkdownExporter::markdown(
        recording, {{recording.steps[0].id, QStringLiteral("my images/step 01.png")}});
    EXPECT_TRUE(md.endsWith(QStringLiteral("](my%20images/step%2001.png)\n"))) << md.toStdString();
}

TEST(MarkdownExporter, ExportsTheFolderWithMarkedPictures)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("new/Q3 export"));
    const Recording recording = smallRecording();
    const exportfixture::Pictures pictures = smallPictures();

    const QString path = MarkdownExporter::exportTo(recording, folder, pictures.loader());

    EXPECT_EQ(path, folder + QStringLiteral("/Q3- Plan-Review *draft* <b>.md"));
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expectedSmallDocument(recording));
    EXPECT_EQ(QDir(folder + QStringLiteral("/images")).entryList(QDir::Files),
              QStringList({QStringLiteral("step-01.png"), QStringLiteral("step-04.png")}));
    // The typing step's picture is never asked for; the others once each,
    // in whatever order the threads that prepare them get to them.
    QStringList asked = *pictures.asked;
    asked.sort();
    QStringList expectedAsked = {recording.steps[0].caption, recording.steps[2].caption,
                                 recording.steps[3].caption};
    expectedAsked.sort();
    EXPECT_EQ(asked, expectedAsked);

    // The box and the ring are in the pixels of the written picture.
    const QByteArray png = readFile(folder + QStringLiteral("/images/step-01.png"));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const std::optional<QImage> written = Imaging::imageFromData(png);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), QSize(80, 60));
    EXPECT_TRUE(exportfixture::near(written->pixel(5, 5), exportfixture::redactionColour()));
    EXPECT_TRUE(exportfixture::near(written->pixel(19, 29), exportfixture::redactionColour()));
    EXPECT_FALSE(exportfixture::near(written->pixel(21, 5), exportfixture::redactionColour()));
    EXPECT_NE(written->pixel(60, 5), written->pixel(60, 45 - 18)) << "no ring drawn";
}

// Exporting again to the same folder: the files of the same names are
// replaced, every other file stays.
TEST(MarkdownExporter, AnExistingFolderKeepsItsOtherFiles)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.path();
    const Recording recording = smallRecording();
    const QString document = folder + QStringLiteral("/Q3- Plan-Review *draft* <b>.md");
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("images")));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(document, "an older export"));
    ASSERT_TRUE(write(folder + QStringLiteral("/images/step-01.png"), "an older picture"));
    ASSERT_TRUE(write(folder + QStringLiteral("/images/step-09.png"), "a picture of a longer export"));
    ASSERT_TRUE(write(folder + QStringLiteral("/notes.txt"), "the user's own"));

    const exportfixture::Pictures pictures = smallPictures();
    EXPECT_EQ(MarkdownExporter::exportTo(recording, folder, pictures.loader()), document);

    EXPECT_EQ(QString::fromUtf8(readFile(document)), expectedSmallDocument(recording));
    EXPECT_TRUE(readFile(folder + QStringLiteral("/images/step-01.png")).startsWith("\x89PNG"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/images/step-09.png")), "a picture of a longer export");
    EXPECT_EQ(readFile(folder + QStringLiteral("/notes.txt")), "the user's own");
}

TEST(MarkdownExporter, EmptyRecordingGetsAnEmptyImagesFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const Recording recording(QUuid::createUuid(), QStringLiteral(" \n"), Date{0});
    const QString path = MarkdownExporter::exportTo(recording, temp.path(), {});
    EXPECT_EQ(path, temp.filePath(QStringLiteral("Untitled steps.md")));
    EXPECT_EQ(QString::fromUtf8(readFile(path)),
              QStringLiteral("# Untitled steps\n\n_")
                  + MarkdownExporter::escape(ExportNaming::subtitle(recording)) + QStringLiteral("_\n"));
    EXPECT_TRUE(QDir(temp.filePath(QStringLiteral("images"))).isEmpty());
}

TEST(MarkdownExporter, PictureNumbersFollowListPositionsPaddedToTheCount)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    Recording recording(QUuid::createUuid(), QStringLiteral("Many"), Date{0});
    exportfixture::Pictures pictures;
    pictures.byName.insert(QStringLiteral("p.png"), exportfixture::picture(4, 4));
    for (int i = 1; i <= 100; ++i) {
        const bool typing = i == 3 || i == 50;
        recording.steps.append(exportfixture::step(
            typing ? StepKind::typing : StepKind::click, QStringLiteral("Step ") + QString::number(i),
            QString(), QStringLiteral("p.png")));
    }
    MarkdownExporter::exportTo(recording, temp.path(), pictures.loader());
    const QStringList names = QDir(temp.filePath(QStringLiteral("images"))).entryList(QDir::Files);
    EXPECT_EQ(names.size(), 98);
    EXPECT_EQ(names.first(), QStringLiteral("step-001.png"));
    EXPECT_EQ(names.last(), QStringLiteral("step-100.png"));
    EXPECT_FALSE(names.contains(QStringLiteral("step-003.png")));
    EXPECT_FALSE(names.contains(QStringLiteral("step-050.png")));
}

TEST(MarkdownExporter, FileSystemErrorsReachTheCaller)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const Recording recording = smallRecording();
    const exportfixture::Pictures pictures = smallPictures();

    // The folder cannot be made: nothing is written.
    QFile blocker(temp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(MarkdownExporter::exportTo(recording, temp.filePath(QStringLiteral("file/out")),
                                            pictures.loader()),
                 FileError);
    EXPECT_TRUE(pictures.asked->isEmpty());

    // The document cannot be written: the error says where, pictures stay.
    const QString folder = temp.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Q3- Plan-Review *draft* <b>.md")));
    try {
        MarkdownExporter::exportTo(recording, folder, pictures.loader());
        ADD_FAILURE() << "no error";
    } catch (const FileError &error) {
        EXPECT_TRUE(error.path().endsWith(QStringLiteral(".md"))) << error.what();
        EXPECT_FALSE(error.reason().isEmpty());
    }
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/images/step-04.png")));
}
