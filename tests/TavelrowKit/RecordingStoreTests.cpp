#include "TavelrowKit/FileError.h"
#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/RecordingJson.h"
#include "TavelrowKit/RecordingStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavelrow;

namespace {

const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QFile::Permissions modeOf(const QString &path)
{
    // The "user" bits mirror the owner bits for the file's owner; leave them out.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QByteArray png(QColor colour, int w = 8, int h = 4)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return *Imaging::pngData(image);
}

Step clickStep(std::optional<QString> image = std::nullopt)
{
    return Step(QUuid::createUuid(), StepKind::click, QStringLiteral("Click “OK”"), QStringLiteral("a note"),
                image, NormPoint{0.25, 0.75}, {Redaction(QUuid::createUuid(), NormRect{0.1, 0.1, 0.2, 0.2})},
                QStringLiteral("Plotbook"), QStringLiteral("org.example.plotbook"), QStringLiteral("Untitled"),
                Date{800000000.5}, std::nullopt);
}

Recording recordingAt(double created, QList<Step> steps = {})
{
    return Recording(QUuid::createUuid(), QStringLiteral("Steps"), Date{created}, std::move(steps));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

class RecordingStoreTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Parents of the root do not exist yet: the store must make them.
    QString root = tmp.filePath(QStringLiteral("data/Tavelrow/Recordings"));
    RecordingStore store{root};
};

} // namespace

TEST_F(RecordingStoreTest, RoundTripWithPicturesInOwnerOnlyFolders)
{
    Recording recording = recordingAt(700000000);
    Step step = clickStep();
    const QByteArray picture = png(Qt::red);

    const QString name = store.saveImage(picture, recording.id, step.id);
    EXPECT_EQ(name, "step-" + idText(step.id) + ".png");
    step.image = name;
    recording.steps = {step, clickStep()};
    store.save(recording);

    const QString folder = root + "/" + idText(recording.id);
    for (const QString &created : {tmp.filePath("data"), tmp.filePath("data/Tavelrow"), root, folder,
                                   folder + "/images"})
        EXPECT_EQ(modeOf(created), ownerOnly) << created.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "/recording.json"));

    EXPECT_EQ(store.load(recording.id), recording);
    EXPECT_EQ(store.loadAll(), QList<Recording>{recording});
    const auto image = store.loadImage(name, recording.id);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(3, 2), qRgb(255, 0, 0));
    // The file as stored, for exporters that decode it themselves.
    const auto file = store.loadImageFile(name, recording.id);
    ASSERT_TRUE(file);
    EXPECT_EQ(Imaging::imageFromData(*file), image);

    // Saving again replaces the file.
    recording.title = "Renamed";
    store.save(recording);
    EXPECT_EQ(store.load(recording.id)->title, "Renamed");

    EXPECT_EQ(store.folderSize(recording.id),
              QFileInfo(folder + "/recording.json").size() + picture.size());
}

TEST_F(RecordingStoreTest, ExistingFoldersKeepTheirMode)
{
    ASSERT_TRUE(QDir().mkpath(root));
    const auto open = ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(root, open));
    const Recording recording = recordingAt(1);
    store.save(recording);
    EXPECT_EQ(modeOf(root), open);
    EXPECT_EQ(modeOf(store.folderPath(recording.id)), ownerOnly);
}

TEST_F(RecordingStoreTest, SaveThatCannotEncodeThrowsAndWritesNoFile)
{
    Step step = clickStep();
    step.click = NormPoint{std::nan(""), 0.5};
    const Recording recording = recordingAt(1, {step});
    EXPECT_THROW(store.save(recording), EncodingError);
    EXPECT_FALSE(QFileInfo::exists(store.folderPath(recording.id) + "/recording.json"));
}

TEST_F(RecordingStoreTest, WritersThrowFileErrors)
{
    writeFile(tmp.filePath("blocker"), "a file where the root should be");
    const RecordingStore blocked(tmp.filePath("blocker/Recordings"));
    const Recording recording = recordingAt(1);
    EXPECT_THROW(blocked.save(recording), FileError);
    EXPECT_THROW(blocked.saveImage(png(Qt::red), recording.id, QUuid::createUuid()), FileError);
    EXPECT_THROW(RecordingStore::ensureDirectory(tmp.filePath("blocker/x")), FileError);
}

// Picture names come from recording.json, which a user can edit: only plain
// names reach the file system.
TEST_F(RecordingStoreTest, UnsafeImageNamesLoadAndRemoveNothing)
{
    const Recording recording = recordingAt(1);
    const QString kept = store.saveImage(png(Qt::blue), recording.id, QUuid::createUuid());
    const QString doomed = store.saveImage(png(Qt::blue), recording.id, QUuid::createUuid());
    const QString folder = store.folderPath(recording.id);
    writeFile(folder + "/inside.png", png(Qt::green));
    writeFile(root + "/x.png", png(Qt::green));
    writeFile(tmp.filePath("data/x.png"), png(Qt::green));
    ASSERT_TRUE(QDir().mkdir(folder + "/images/sub"));
    ASSERT_TRUE(QFile::link(tmp.filePath("data/x.png"), folder + "/images/link.png"));

    const QStringList unsafe = {"", ".", "..", "../inside.png", "../../x.png", "../../../x.png",
                                "images/../" + kept, "/" + kept, QString("x") + QChar(0) + ".png"};
    for (const QString &name : unsafe) {
        EXPECT_FALSE(RecordingStore::isPlainFileName(name)) << name.toStdString();
        EXPECT_FALSE(store.imagePath(name, recording.id)) << name.toStdString();
        EXPECT_FALSE(store.loadImage(name, recording.id)) << name.toStdString();
        EXPECT_FALSE(store.loadImageFile(name, recording.id)) << name.toStdString();
    }
    EXPECT_FALSE(store.loadImage("sub", recording.id)) << "a folder is no picture";
    EXPECT_FALSE(store.loadImageFile("sub", recording.id)) << "a folder is no picture";

    store.removeImages(unsafe + QStringList{"sub", "link.png", doomed, "missing.png", doomed},
                       recording.id);

    EXPECT_FALSE(QFileInfo::exists(folder + "/images/" + doomed)) << "the plain name in the list still goes";
    for (const QString &survivor : {folder + "/images/" + kept, folder + "/inside.png", root + "/x.png",
                                    tmp.filePath("data/x.png"), folder + "/images/sub"})
        EXPECT_TRUE(QFileInfo::exists(survivor)) << survivor.toStdString();
    EXPECT_TRUE(QFileInfo(folder + "/images/link.png").isSymLink()) << "only regular files are removed";
}

TEST_F(RecordingStoreTest, ListingSkipsWhatItCannotReadNewestFirst)
{
    EXPECT_TRUE(store.loadAll().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root)) << "listing creates nothing";

    const Recording ten = recordingAt(36000), twelve = recordingAt(43200), eleven = recordingAt(39600);
    for (const Recording &r : {ten, twelve, eleven})
        store.save(r);

    const Recording stray = recordingAt(50000);
    const QByteArray strayJson = RecordingJson::encode(stray);
    writeFile(root + "/notes/recording.json", strayJson);                              // not an id
    QDir().mkpath(root + "/" + idText(QUuid::createUuid()));                            // no file
    writeFile(root + "/" + idText(stray.id) + "/recording.json", strayJson.left(40));   // truncated
    writeFile(root + "/" + idText(QUuid::createUuid()) + "/recording.json", strayJson); // another id
    writeFile(root + "/{" + idText(stray.id) + "}/recording.json", strayJson);          // braces
    writeFile(root + "/" + idText(QUuid::createUuid()), "a file, not a folder");
    writeFile(root + "/.hidden", "");

    const QList<Recording> all = store.loadAll();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], twelve);
    EXPECT_EQ(all[1], eleven);
    EXPECT_EQ(all[2], ten);
    EXPECT_FALSE(store.load(stray.id));
}

// Folder names are case-sensitive here: a recording kept under a lower-case
// spelling of its id must be found, keep its pictures and never gain a second
// folder.
TEST_F(RecordingStoreTest, FolderSpelledInLowerCaseStaysTheOneFolder)
{
    const Step step = clickStep("step-picture.png");
    Recording recording = recordingAt(5, {step});
    const QString lower = root + "/" + idText(recording.id).toLower();
    writeFile(lower + "/recording.json", RecordingJson::encode(recording));
    writeFile(lower + "/images/step-picture.png", png(Qt::yellow));

    EXPECT_EQ(store.folderPath(recording.id), lower);
    EXPECT_EQ(store.loadAll(), QList<Recording>{recording});
    EXPECT_EQ(store.load(recording.id), recording);
    EXPECT_TRUE(store.loadImage("step-picture.png", recording.id));

    recording.title = "Edited";
    store.save(recording);
    const QString added = store.saveImage(png(Qt::cyan), recording.id, QUuid::createUuid());
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{idText(recording.id).toLower()});
    EXPECT_TRUE(QFileInfo::exists(lower + "/images/" + added));
    EXPECT_EQ(store.loadAll().value(0).title, "Edited");

    store.deleteRecording(recording.id);
    EXPECT_TRUE(QDir(root).isEmpty());
}

TEST_F(RecordingStoreTest, TwoSpellingsOfOneIdListOnce)
{
    Recording recording = recordingAt(5);
    writeFile(root + "/" + idText(recording.id).toLower() + "/recording.json", RecordingJson::encode(recording));
    recording.title = "Canonical";
    writeFile(root + "/" + idText(recording.id) + "/recording.json", RecordingJson::encode(recording));
    EXPECT_EQ(store.folderPath(recording.id), root + "/" + idText(recording.id));
    EXPECT_EQ(store.loadAll(), QList<Recording>{recording});
}

TEST_F(RecordingStoreTest, DeleteRemovesOnlyWhatTheStoreWrote)
{
    store.deleteRecording(QUuid::createUuid()); // nothing there: no error

    const Recording recording = recordingAt(1);
    store.save(recording);
    store.saveImage(png(Qt::red), recording.id, QUuid::createUuid());
    const QString folder = store.folderPath(recording.id);
    store.deleteRecording(recording.id);
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A folder of the user's own inside, or a link to elsewhere, is not followed.
    const Recording other = recordingAt(2);
    store.save(other);
    const QString otherFolder = store.folderPath(other.id);
    writeFile(tmp.filePath("elsewhere/keep.png"), png(Qt::red));
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere"), otherFolder + "/images"));
    writeFile(otherFolder + "/mine/keep.txt", "user's file");
    EXPECT_THROW(store.deleteRecording(other.id), FileError);
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("elsewhere/keep.png")));
    EXPECT_TRUE(QFileInfo::exists(otherFolder + "/mine/keep.txt"));
    EXPECT_FALSE(QFileInfo::exists(otherFolder + "/recording.json"));
}

TEST_F(RecordingStoreTest, FolderSizeAndUnreadablePictures)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(store.folderSize(id), 0);
    const QString folder = root + "/" + idText(id);
    writeFile(folder + "/recording.json", QByteArray(1000, 'x'));
    writeFile(folder + "/images/a.png", QByteArray(2000, 'x'));
    writeFile(folder + "/images/.b.png", QByteArray(3000, 'x'));
    EXPECT_EQ(store.folderSize(id), 6000);
    EXPECT_FALSE(store.loadImage("a.png", id)) << "not a picture";
    EXPECT_FALSE(store.loadImage("missing.png", id));
}

// An images folder, or a picture, that is a link to the user's own files:
// nothing is read, written or removed through it.
TEST_F(RecordingStoreTest, PicturesNeverGoThroughALink)
{
    const QString elsewhere = tmp.filePath("elsewhere");
    writeFile(elsewhere + "/precious.png", png(Qt::red));
    writeFile(elsewhere + "/notes.txt", "the user's notes");

    const Recording linkedFolder = recordingAt(1);
    store.save(linkedFolder);
    ASSERT_TRUE(QFile::link(elsewhere, store.folderPath(linkedFolder.id) + "/images"));
    store.removeImages({"precious.png"}, linkedFolder.id);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/precious.png"))
        << "removed through the folder link";
    EXPECT_FALSE(store.loadImage("precious.png", linkedFolder.id));
    EXPECT_FALSE(store.loadImageFile("precious.png", linkedFolder.id));
    EXPECT_THROW(store.saveImage(png(Qt::blue), linkedFolder.id, QUuid::createUuid()), FileError);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList({"notes.txt", "precious.png"}));

    // A picture name in a real images folder that links out.
    const Recording linkedPicture = recordingAt(2);
    const QUuid stepId = QUuid::createUuid();
    const QString images = store.imagesPath(linkedPicture.id);
    const QString name = RecordingStore::imageFileName(stepId);
    store.saveImage(png(Qt::green), linkedPicture.id, QUuid::createUuid());
    ASSERT_TRUE(QFile::link(elsewhere + "/notes.txt", images + "/" + name));
    EXPECT_THROW(store.saveImage(png(Qt::blue), linkedPicture.id, stepId), FileError);
    QFile notes(elsewhere + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "the user's notes") << "written through the picture link";
    EXPECT_TRUE(QFileInfo(images + "/" + name).isSymLink());
    ASSERT_TRUE(QFile::link(elsewhere + "/precious.png", images + "/linked.png"));
    EXPECT_FALSE(store.loadImage("linked.png", linkedPicture.id));
    EXPECT_FALSE(store.loadImageFile("linked.png", linkedPicture.id));

    // A recording folder that is itself a link to a folder with pictures.
    writeFile(tmp.filePath("outside/images/precious.png"), png(Qt::red));
    const QUuid linkedRecording = QUuid::createUuid();
    ASSERT_TRUE(QFile::link(tmp.filePath("outside"), store.folderPath(linkedRecording)));
    store.removeImages({"precious.png"}, linkedRecording);
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("outside/images/precious.png")))
        << "removed through the recording folder link";
}

// A hand-made recording.json far beyond any real recording is not read.
TEST_F(RecordingStoreTest, OversizedRecordingFileIsNotRead)
{
    const Recording recording = recordingAt(1);
    store.save(recording);
    const QString file = store.folderPath(recording.id) + "/recording.json";
    const QByteArray json = RecordingJson::encode(recording);
    const qint64 cap = RecordingStore::maxRecordingFileBytes;

    // Trailing white space keeps the JSON valid at any length.
    writeFile(file, json + QByteArray(cap - json.size(), ' '));
    EXPECT_EQ(store.load(recording.id), recording) << "a file of exactly the limit is read";
    writeFile(file, json + QByteArray(cap - json.size() + 1, ' '));
    EXPECT_FALSE(store.load(recording.id));
    EXPECT_TRUE(store.loadAll().isEmpty());
}

// What the writer writes the reader reads back: a recording that would
// pass the reader's limit is refused, and the file on disk stays as it was.
TEST_F(RecordingStoreTest, SaveRefusesWhatTheReaderWouldNotRead)
{
    EXPECT_EQ(store.maxFileBytes(), RecordingStore::maxRecordingFileBytes);
    EXPECT_EQ(RecordingStore::sizeText(RecordingStore::maxRecordingFileBytes), "32 MB");
    // The same rule at a size a test can afford.
    const RecordingStore small(root, 64 * 1024);
    Recording recording = recordingAt(1, {clickStep()});
    recording.steps[0].note.clear();
    small.save(recording);
    const QString file = small.folderPath(recording.id) + "/recording.json";
    const QByteArray before = RecordingJson::encode(recording);
    const qint64 room = small.maxFileBytes() - before.size();

    // Each plain letter of the note takes one byte of the file.
    Recording atTheLimit = recording;
    atTheLimit.steps[0].note = QString(room, QLatin1Char('a'));
    EXPECT_TRUE(small.fitsInFile(atTheLimit));
    small.save(atTheLimit);
    EXPECT_EQ(QFileInfo(file).size(), small.maxFileBytes());
    EXPECT_EQ(small.load(recording.id), atTheLimit);

    small.save(recording);
    Recording pastIt = recording;
    pastIt.steps[0].note = QString(room + 1, QLatin1Char('a'));
    EXPECT_FALSE(small.fitsInFile(pastIt));
    try {
        small.save(pastIt);
        FAIL() << "a recording past the limit was written";
    } catch (const FileError &error) {
        EXPECT_EQ(error.path(), file);
        EXPECT_EQ(error.reason(), "Too large to save: over 64 KB");
    }
    QFile onDisk(file);
    ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
    EXPECT_EQ(onDisk.readAll(), before);
}

// Pictures written for steps that never reached recording.json go; nothing
// else in the folder does, and nothing a link leads to.
TEST_F(RecordingStoreTest, RemovingUnusedPicturesTouchesOnlyStrayStepPictures)
{
    Recording recording = recordingAt(1, {clickStep(), clickStep(), clickStep()});
    const QString used = store.saveImage(png(Qt::red), recording.id, recording.steps[0].id);
    recording.steps[0].image = used;
    recording.steps[1].image = used; // shared by two steps
    recording.steps[2].image.reset();
    const QString stray = store.saveImage(png(Qt::red), recording.id, QUuid::createUuid());
    const QString images = store.imagesPath(recording.id);
    const QString elsewhere = tmp.filePath("elsewhere");
    const QString outside = RecordingStore::imageFileName(QUuid::createUuid());
    writeFile(elsewhere + "/" + outside, "the user's file");

    const QStringList kept = {
        used,
        stray.toLower(), // not a name the store gives
        "step-" + idText(QUuid::createUuid()) + ".png.part", // nor this
        "notes.png",
        RecordingStore::imageFileName(QUuid::createUuid()), // a folder, not a file
        outside, // a link to a file elsewhere
    };
    writeFile(images + "/" + kept[1], "x");
    writeFile(images + "/" + kept[2], "x");
    writeFile(images + "/" + kept[3], "x");
    ASSERT_TRUE(QDir().mkpath(images + "/" + kept[4]));
    ASSERT_TRUE(QFile::link(elsewhere + "/" + outside, images + "/" + outside));

    store.removeUnusedImages(recording);

    QStringList left =
        QDir(images).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/" + outside));

    // An images folder, or a recording folder, that links elsewhere is not
    // cleared.
    const Recording linked = recordingAt(2);
    ASSERT_TRUE(QDir().mkpath(store.folderPath(linked.id)));
    ASSERT_TRUE(QFile::link(elsewhere, store.imagesPath(linked.id)));
    store.removeUnusedImages(linked);
    const Recording linkedFolder = recordingAt(3);
    writeFile(elsewhere + "/folder/images/" + outside, "the user's file");
    ASSERT_TRUE(QFile::link(elsewhere + "/folder", store.folderPath(linkedFolder.id)));
    store.removeUnusedImages(linkedFolder);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/" + outside));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/folder/images/" + outside));
}

// A hand-damaged "image" value reads as no picture, so the user can still
// mend it; the picture stays on disk as long as its step is in the file.
TEST_F(RecordingStoreTest, APictureStaysWhileItsStepIsInTheFileWhateverItsImageValue)
{
    Recording recording = recordingAt(1, {clickStep(), clickStep(), clickStep()});
    QStringList pictures;
    for (Step &step : recording.steps) {
        step.image = store.saveImage(png(Qt::red), recording.id, step.id);
        pictures << *step.image;
    }
    store.save(recording);
    // The picture of a step that never reached the file, as a crash leaves it.
    const QString stray = store.saveImage(png(Qt::blue), recording.id, QUuid::createUuid());

    const QString file = store.folderPath(recording.id) + "/recording.json";
    QFile json(file);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(json.readAll()).object();
    json.close();
    QJsonArray steps = root.value("steps").toArray();
    const QJsonValue damaged[] = {QJsonValue(42), QJsonValue("step-1.png")};
    for (int i = 0; i < 2; ++i) {
        QJsonObject step = steps[i].toObject();
        step.insert("image", damaged[i]);
        steps[i] = step;
    }
    root.insert("steps", steps);
    writeFile(file, QJsonDocument(root).toJson());
    const std::optional<Recording> loaded = store.load(recording.id);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->steps[0].image, std::nullopt);
    ASSERT_EQ(loaded->steps[1].image, std::optional<QString>("step-1.png"));

    store.removeUnusedImages(*loaded);

    QStringList left = QDir(store.imagesPath(recording.id)).entryList(QDir::Files);
    left.sort();
    pictures.sort();
    EXPECT_EQ(left.join(' ').toStdString(), pictures.join(' ').toStdString());
    EXPECT_FALSE(left.contains(stray));
}

// Only regular files inside the real recording folder count; a link, even to
// the root of the file system, is never walked.
TEST_F(RecordingStoreTest, FolderSizeFollowsNoLink)
{
    const QString elsewhere = tmp.filePath("elsewhere");
    writeFile(elsewhere + "/big.bin", QByteArray(5000, 'x'));
    writeFile(elsewhere + "/images/a.png", QByteArray(7000, 'x'));

    const QUuid linkedFolder = QUuid::createUuid();
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QFile::link(elsewhere, root + "/" + idText(linkedFolder)));
    EXPECT_EQ(store.folderSize(linkedFolder), 0);

    const QUuid id = QUuid::createUuid();
    const QString folder = root + "/" + idText(id);
    writeFile(folder + "/recording.json", QByteArray(1000, 'x'));
    ASSERT_TRUE(QFile::link(elsewhere + "/images", folder + "/images"));
    ASSERT_TRUE(QFile::link(elsewhere + "/big.bin", folder + "/big.bin"));
    ASSERT_TRUE(QFile::link("/", folder + "/root"));
    EXPECT_EQ(store.folderSize(id), 1000);
}

// A recording's folder, or its recording.json, that is a link out of the
// store: saves refuse rather than write (or make folders) where it points,
// and reads see no recording there.
TEST_F(RecordingStoreTest, ARecordingFolderOrFileThatLinksOutIsNeitherWrittenNorRead)
{
    const QString elsewhere = tmp.filePath("elsewhere");
    const Recording original = recordingAt(1);
    store.save(original);
    QDir().rename(store.folderPath(original.id), elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, store.folderPath(original.id)));
    const QByteArray before = [&] {
        QFile f(elsewhere + "/recording.json");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    EXPECT_FALSE(store.load(original.id)) << "read through a folder link";
    EXPECT_TRUE(store.loadAll().isEmpty());
    Recording renamed = original;
    renamed.title = QStringLiteral("Changed");
    EXPECT_THROW(store.save(renamed), FileError);
    EXPECT_THROW(store.saveImage(png(Qt::blue), original.id, QUuid::createUuid()), FileError);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/images")) << "a folder was made through the link";
    QFile after(elsewhere + "/recording.json");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "written through the folder link";
    writeFile(elsewhere + "/images/kept.png", png(Qt::red));
    EXPECT_FALSE(store.loadImage("kept.png", original.id)) << "read through a folder link";
    EXPECT_FALSE(store.loadImageFile("kept.png", original.id)) << "read through a folder link";

    // A real folder whose recording.json links to a recording kept elsewhere.
    const Recording linkedFile = recordingAt(2);
    store.save(linkedFile);
    const QString file = store.folderPath(linkedFile.id) + "/recording.json";
    QFile::rename(file, elsewhere + "/other.json");
    ASSERT_TRUE(QFile::link(elsewhere + "/other.json", file));
    EXPECT_FALSE(store.load(linkedFile.id));
}
