#include "AppModelFixture.h"
#include "WriteCounter.h"

#include "Tavelrow/engine/ErrorText.h"
#include "TavelrowKit/RecordingJson.h"

#include <QDir>
#include <QFileInfo>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

void setNote(Recording &recording, const QString &note)
{
    recording.steps.first().note = note;
}

} // namespace

TEST_F(AppModelTest, BurstOfEditsIsWrittenOnceAfterTheQuietTime)
{
    timing.saveDelay = 20ms;
    const Recording recording = makeRecording(2);
    disk().save(recording);
    WriteCounter writes(disk().folderPath(recording.id), "recording.json");
    ASSERT_TRUE(writes.isValid());
    model().setRecordings({recording});
    QSignalSpy recordingSignals(&model(), &AppModel::recordingsChanged);

    for (const char *note : {"a", "ab", "abc", "abcd"})
        model().updateRecording(recording.id, [&](Recording &r) { setNote(r, note); });
    EXPECT_EQ(recordingSignals.count(), 4);
    EXPECT_EQ(writes.count(), 0) << "nothing written during the burst";

    ASSERT_TRUE(eventually([&] { return writes.count() > 0; }));
    EXPECT_EQ(disk().load(recording.id), model().recordingWithID(recording.id));
    EXPECT_FALSE(model().hasPendingSave(recording.id));
    // Give any stray second write the chance to show up.
    QTest::qWait(150);
    EXPECT_EQ(writes.count(), 1);
}

TEST_F(AppModelTest, AStreamOfEditsIsWrittenByTheDeadline)
{
    // Edits keep coming faster than the quiet time: without the deadline
    // nothing would ever be written.
    timing.saveDelay = 1h;
    timing.saveDeadline = 30ms;
    const Recording recording = makeRecording(1);
    disk().save(recording);
    WriteCounter writes(disk().folderPath(recording.id), "recording.json");
    ASSERT_TRUE(writes.isValid());
    model().setRecordings({recording});

    int edits = 0;
    const auto editing = [&](int writesWanted) {
        return eventually([&] {
            model().updateRecording(recording.id,
                                    [&](Recording &r) { setNote(r, QString::number(++edits)); });
            return writes.count() >= writesWanted;
        });
    };
    ASSERT_TRUE(editing(1));
    // The next change after a write waits its own deadline, no longer.
    ASSERT_TRUE(editing(2));

    // The last edit of the stream, too, is written by its deadline.
    ASSERT_TRUE(eventually(
        [&] { return disk().load(recording.id) == model().recordingWithID(recording.id); }));
    EXPECT_FALSE(model().hasPendingSave(recording.id));
}

TEST_F(AppModelTest, AFailedSaveStaysPendingUntilItIsWritten)
{
    timing.saveDelay = 10ms;
    const Recording recording = makeRecording(1);
    // A folder in the file's place: it cannot be written until that goes.
    const auto block = [&] {
        QFile::remove(recordingFile(recording.id));
        ASSERT_TRUE(QDir().mkpath(recordingFile(recording.id) + "/x"));
    };
    const auto unblock = [&] { QDir(recordingFile(recording.id)).removeRecursively(); };
    model().setRecordings({recording});
    const auto current = [&] { return model().recordingWithID(recording.id); };

    // Tried again by the flush at quit.
    block();
    model().updateRecording(recording.id, [](Recording &r) { setNote(r, "first"); });
    model().saveNow(recording.id);
    ASSERT_TRUE(model().lastNotice() && model().lastNotice()->startsWith("Couldn't save: "));
    EXPECT_TRUE(model().hasPendingSave(recording.id));
    unblock();
    model().flushPendingSaves();
    EXPECT_EQ(disk().load(recording.id), current());
    EXPECT_FALSE(model().hasPendingSave(recording.id));

    // Tried again with the next change.
    model().setLastNotice(std::nullopt);
    block();
    model().updateRecording(recording.id, [](Recording &r) { setNote(r, "second"); });
    ASSERT_TRUE(eventually(
        [&] { return model().lastNotice().value_or("").startsWith("Couldn't save: "); }));
    EXPECT_TRUE(model().hasPendingSave(recording.id));
    unblock();
    model().updateRecording(recording.id, [](Recording &r) { setNote(r, "third"); });
    ASSERT_TRUE(eventually([&] { return disk().load(recording.id) == current(); }));
    EXPECT_FALSE(model().hasPendingSave(recording.id));
}

TEST_F(AppModelTest, AnEditThatWouldMakeTheFileTooLargeIsRefused)
{
    EXPECT_EQ(ErrorText::recordingTooLarge(RecordingStore::maxRecordingFileBytes),
              "the recording would be over 32 MB, too large to save.");
    // The same rule at a size a test can afford.
    model().setRecordingFileLimit(64 * 1024);
    // A note that leaves room for ten more plain letters in the file.
    Recording recording = makeRecording(1);
    recording.steps[0].note.clear();
    const qint64 room = 64 * 1024 - RecordingJson::encode(recording).size();
    recording.steps[0].note = QString(room - 10, QLatin1Char('a'));
    disk().save(recording);
    const QByteArray onDisk = readFile(recordingFile(recording.id));
    model().setRecordings({recording});
    QSignalSpy recordingSignals(&model(), &AppModel::recordingsChanged);

    const QString longer = recording.steps[0].note + QString(11, 'b');
    for (const bool rename : {false, true}) {
        if (rename)
            model().renameRecording(recording.id, recording.title + QString(11, 'b'));
        else
            model().updateRecording(recording.id, [&](Recording &r) { setNote(r, longer); });
        EXPECT_EQ(model().recordingWithID(recording.id), recording);
        EXPECT_EQ(model().lastNotice(),
                  std::optional<QString>("Couldn't make this change: the recording would be over "
                                         "64 KB, too large to save."));
        EXPECT_FALSE(model().hasPendingSave(recording.id));
    }
    EXPECT_EQ(recordingSignals.count(), 2) << "views are told to show the recording as it is";
    model().flushPendingSaves();
    EXPECT_EQ(readFile(recordingFile(recording.id)), onDisk);

    // An edit that still fits is kept.
    const QString fits = recording.steps[0].note + QString(10, 'b');
    model().updateRecording(recording.id, [&](Recording &r) { setNote(r, fits); });
    EXPECT_EQ(model().recordingWithID(recording.id)->steps[0].note, fits);
    model().flushPendingSaves();
    EXPECT_EQ(disk().load(recording.id), model().recordingWithID(recording.id));
}

TEST_F(AppModelTest, EditThatChangesNothingStoresAndSavesNothing)
{
    Recording recording = makeRecording(2);
    setNote(recording, "same");
    model().setRecordings({recording});
    QSignalSpy recordingSignals(&model(), &AppModel::recordingsChanged);

    model().updateRecording(recording.id, [](Recording &r) { setNote(r, "same"); });
    model().renameRecording(recording.id, recording.title);
    model().updateRecording(QUuid::createUuid(), [](Recording &r) { setNote(r, "other"); });
    model().flushPendingSaves();

    EXPECT_EQ(recordingSignals.count(), 0);
    EXPECT_FALSE(model().hasPendingSave(recording.id));
    EXPECT_FALSE(QFileInfo::exists(recordingFile(recording.id)));
}

TEST_F(AppModelTest, RenameKeepsTheTextAsTypedAndStampsTheRecording)
{
    const Recording recording = makeRecording(1);
    model().setRecordings({recording});
    clockNow = Date{2000};

    model().renameRecording(recording.id, "  Pay an invoice ");

    const Recording renamed = *model().recordingWithID(recording.id);
    EXPECT_EQ(renamed.title, "  Pay an invoice ");
    EXPECT_EQ(renamed.updated, Date{2000});
    EXPECT_TRUE(model().hasPendingSave(recording.id));
}

TEST_F(AppModelTest, DeletingStepsSelectsTheNearestSurvivor)
{
    struct Case {
        const char *name;
        QList<int> deleted;
        std::optional<int> selected;
    };
    const Case cases[] = {
        {"second and third", {1, 2}, 3},
        {"fourth and fifth", {3, 4}, 2},
        {"first", {0}, 1},
        {"last", {4}, 3},
        {"scattered", {0, 2, 4}, 1},
        {"every step", {0, 1, 2, 3, 4}, std::nullopt},
        {"none of its steps", {}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Recording recording = makeRecording(5);
        model().setRecordings({recording});
        QSet<QUuid> ids{QUuid::createUuid()}; // an id of no step is ignored
        for (int i : c.deleted)
            ids.insert(recording.steps.at(i).id);

        model().deleteSteps(ids, recording.id);

        const Recording after = *model().recordingWithID(recording.id);
        EXPECT_EQ(after.steps.size(), 5 - c.deleted.size());
        for (const Step &step : after.steps)
            EXPECT_FALSE(ids.contains(step.id));
        const std::optional<QUuid> expected =
            c.selected ? std::optional(recording.steps.at(*c.selected).id) : std::nullopt;
        EXPECT_EQ(model().selectedStep(), expected);
        EXPECT_TRUE(model().hasPendingSave(recording.id));
    }
}

TEST_F(AppModelTest, DeletingStepsRemovesOnlyPicturesNoStepUsesAnyMore)
{
    Recording recording = makeRecording(3);
    const QString shared = disk().saveImage(png(), recording.id, recording.steps[0].id);
    const QString own = disk().saveImage(png(), recording.id, recording.steps[1].id);
    recording.steps[0].image = shared;
    recording.steps[1].image = own;
    recording.steps[2].image = shared;
    model().setRecordings({recording});

    model().deleteSteps({recording.steps[0].id, recording.steps[1].id}, recording.id);

    EXPECT_TRUE(QFileInfo::exists(*disk().imagePath(shared, recording.id)));
    EXPECT_FALSE(QFileInfo::exists(*disk().imagePath(own, recording.id)));
}

TEST_F(AppModelTest, DeletingARecordingRemovesItsFolderAndMovesThePane)
{
    struct Case {
        const char *name;
        bool shown;
        bool othersRemain;
        bool quiet;
    };
    const Case cases[] = {
        {"shown, others remain", true, true, false},
        {"shown, the last one", true, false, true},
        {"not shown", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dropModel();
        const Recording doomed = makeRecording(2, Date{300});
        const Recording newest = makeRecording(2, Date{200});
        const Recording older = makeRecording(1, Date{100});
        Recording withPicture = doomed;
        withPicture.steps[0].image = disk().saveImage(png(), doomed.id, doomed.steps[0].id);
        disk().save(withPicture);
        QList<Recording> list{withPicture};
        if (c.othersRemain)
            list << newest << older;
        model().setRecordings(list);
        model().updateRecording(doomed.id, [](Recording &r) { setNote(r, "pending"); });
        const std::optional<Pane> shownBefore =
            c.shown ? Pane::recording(doomed.id) : Pane::recording(older.id);
        model().setPane(shownBefore);
        model().setSelectedStep(older.steps[0].id);

        model().deleteRecording(doomed.id, c.quiet);

        EXPECT_FALSE(model().recordingWithID(doomed.id));
        EXPECT_FALSE(QFileInfo::exists(disk().folderPath(doomed.id)));
        EXPECT_FALSE(model().hasPendingSave(doomed.id));
        model().flushPendingSaves();
        EXPECT_FALSE(QFileInfo::exists(disk().folderPath(doomed.id))) << "its pending save was dropped";
        if (!c.shown) {
            EXPECT_EQ(model().pane(), shownBefore);
            EXPECT_EQ(model().selectedStep(), std::optional(older.steps[0].id));
        } else if (c.othersRemain) {
            EXPECT_EQ(model().pane(), std::optional(Pane::recording(newest.id)));
            EXPECT_EQ(model().selectedStep(), std::optional(newest.steps[0].id));
        } else {
            EXPECT_EQ(model().pane(), std::optional(Pane::setup()));
            EXPECT_EQ(model().selectedStep(), std::nullopt);
        }
        EXPECT_EQ(model().lastNotice(), c.quiet ? std::nullopt : std::optional<QString>("Recording deleted."));
    }
}

TEST_F(AppModelTest, TheLiveRecordingCannotBeDeleted)
{
    const Recording live = makeRecording(1);
    disk().save(live);
    model().setRecordings({live});
    model().setLiveID(live.id);
    model().setPane(Pane::recording(live.id));

    model().deleteRecording(live.id, false);

    EXPECT_TRUE(model().recordingWithID(live.id));
    EXPECT_TRUE(QFileInfo::exists(recordingFile(live.id)));
    EXPECT_EQ(model().pane(), std::optional(Pane::recording(live.id)));
}

TEST_F(AppModelTest, NoticeClearsItselfAfterItsLifetime)
{
    timing.noticeLifetime = 20ms;
    QSignalSpy noticeSignals(&model(), &AppModel::lastNoticeChanged);

    model().showNotice("Exported steps.md.");
    model().showNotice("Exported steps.md."); // same text: restarts quietly
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Exported steps.md."));
    EXPECT_EQ(noticeSignals.count(), 1);

    ASSERT_TRUE(eventually([&] { return !model().lastNotice(); }));
    EXPECT_EQ(noticeSignals.count(), 2);
}

TEST_F(AppModelTest, FlushAtQuitWritesEveryPendingSave)
{
    const Recording first = makeRecording(1);
    const Recording second = makeRecording(2);
    const Recording untouched = makeRecording(1);
    const Recording gone = makeRecording(1);
    model().setRecordings({first, second, untouched, gone});
    for (const Recording &r : {first, second, gone})
        model().updateRecording(r.id, [](Recording &copy) { setNote(copy, "edited"); });
    model().setRecordings({first, second, untouched}); // `gone` left the list
    model().updateRecording(first.id, [](Recording &copy) { setNote(copy, "edited"); });
    model().updateRecording(second.id, [](Recording &copy) { setNote(copy, "edited"); });

    model().flushPendingSaves();

    for (const Recording &r : {first, second}) {
        EXPECT_EQ(disk().load(r.id), model().recordingWithID(r.id));
        EXPECT_FALSE(model().hasPendingSave(r.id));
    }
    EXPECT_FALSE(QFileInfo::exists(recordingFile(untouched.id)));
    EXPECT_FALSE(QFileInfo::exists(recordingFile(gone.id)));
    EXPECT_TRUE(model().lastNotice() == std::nullopt);
}

TEST_F(AppModelTest, FailedSavesBecomeNoticesAndAtQuitAlsoGoToStandardError)
{
    // A file where the store root should be: no recording can be written.
    QDir().mkpath(dataFolder());
    writeFile(storeRoot(), "x");
    const Recording recording = makeRecording(1);
    model().setRecordings({recording});

    model().updateRecording(recording.id, [](Recording &r) { setNote(r, "now"); });
    ::testing::internal::CaptureStderr();
    model().saveNow(recording.id);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(model().lastNotice());
    EXPECT_TRUE(model().lastNotice()->startsWith("Couldn't save: ")) << model().lastNotice()->toStdString();
    EXPECT_GT(model().lastNotice()->size(), QString("Couldn't save: ").size());

    model().setLastNotice(std::nullopt);
    model().updateRecording(recording.id, [](Recording &r) { setNote(r, "at quit"); });
    ::testing::internal::CaptureStderr();
    model().flushPendingSaves();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(model().lastNotice());
    EXPECT_NE(errors.find(model().lastNotice()->toStdString()), std::string::npos) << errors;
    EXPECT_EQ(model().recordingWithID(recording.id)->steps[0].note, "at quit") << "kept in memory";
}

TEST_F(AppModelTest, PictureCacheEmptiesBeforeGrowingPastItsLimit)
{
    Recording recording = makeRecording(AppModel::imageCacheLimit + 1);
    const QByteArray picture = png();
    for (Step &step : recording.steps)
        step.image = disk().saveImage(picture, recording.id, step.id);
    const Step &last = recording.steps.last();

    for (int i = 0; i < AppModel::imageCacheLimit - 1; ++i)
        ASSERT_TRUE(model().cachedImage(recording.steps[i], recording.id));
    EXPECT_EQ(model().cachedImageCount(), 80);
    ASSERT_TRUE(model().cachedImage(recording.steps[80], recording.id));
    EXPECT_EQ(model().cachedImageCount(), 81);
    ASSERT_TRUE(model().cachedImage(last, recording.id));
    EXPECT_EQ(model().cachedImageCount(), 1);

    // A cached picture is not read again.
    QFile::remove(*disk().imagePath(*last.image, recording.id));
    EXPECT_TRUE(model().cachedImage(last, recording.id));
}

// Pictures of 2400 x 1800 take 16.5 MB each decoded: the fourth would take
// the cache past its bytes, so it is emptied first, long before 81 entries.
TEST_F(AppModelTest, PictureCacheEmptiesBeforeGrowingPastItsBytes)
{
    Recording recording = makeRecording(6);
    QImage large(2400, 1800, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(large.save(&buffer, "PNG"));
    for (Step &step : recording.steps)
        step.image = disk().saveImage(file, recording.id, step.id);
    const qsizetype each = large.sizeInBytes();
    ASSERT_LE(3 * each, AppModel::imageCacheBytes);
    ASSERT_GT(4 * each, AppModel::imageCacheBytes);

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(model().cachedImage(recording.steps[i], recording.id));
    EXPECT_EQ(model().cachedImageCount(), 3);
    EXPECT_EQ(model().cachedImageBytes(), 3 * each);
    ASSERT_TRUE(model().cachedImage(recording.steps[3], recording.id));
    EXPECT_EQ(model().cachedImageCount(), 1);
    EXPECT_EQ(model().cachedImageBytes(), each);

    // A picture larger than the whole bound is still kept while it is the
    // newest, so showing it again reads nothing.
    QImage huge(6000, 3000, QImage::Format_RGB32);
    huge.fill(Qt::darkRed);
    ASSERT_GT(huge.sizeInBytes(), AppModel::imageCacheBytes);
    file.clear();
    buffer.seek(0);
    ASSERT_TRUE(huge.save(&buffer, "PNG"));
    Step &hugeStep = recording.steps[4];
    hugeStep.image = disk().saveImage(file, recording.id, hugeStep.id);
    ASSERT_TRUE(model().cachedImage(hugeStep, recording.id));
    EXPECT_EQ(model().cachedImageCount(), 1);
    QFile::remove(*disk().imagePath(*hugeStep.image, recording.id));
    EXPECT_TRUE(model().cachedImage(hugeStep, recording.id));

    // Letting go of the pictures empties the cache at once and gives the
    // memory back a moment later, when whoever else held them let go too;
    // letting go again before then starts that moment afresh.
    EXPECT_EQ(freedMemory.calls, 0);
    model().releasePictures();
    EXPECT_EQ(model().cachedImageCount(), 0);
    EXPECT_EQ(model().cachedImageBytes(), 0);
    EXPECT_EQ(freedMemory.calls, 0);
    model().releasePictures();
    EXPECT_TRUE(eventually([&] { return freedMemory.calls > 0; }));
    QTest::qWait(3 * int(timing.freedMemoryDelay.count()));
    EXPECT_EQ(freedMemory.calls, 1);
    EXPECT_FALSE(model().cachedImage(hugeStep, recording.id)) << "read again, and gone";
}

TEST_F(AppModelTest, PicturesThatCannotBeReadAreNotCached)
{
    const QUuid id = QUuid::createUuid();
    Step missing = makeStep(QStringLiteral("step-missing.png"));
    EXPECT_FALSE(model().cachedImage(makeStep(), id)) << "a step without a picture";
    EXPECT_FALSE(model().cachedImage(missing, id));
    EXPECT_EQ(model().cachedImageCount(), 0);

    // Once the file appears it is read.
    const Step arriving = makeStep();
    missing.image = disk().saveImage(png(), id, arriving.id);
    EXPECT_TRUE(model().cachedImage(missing, id));
}

TEST_F(AppModelTest, RevealCreatesTheRecordingsFolderAndShowsIt)
{
    model().revealRecordingsFolder();
    EXPECT_TRUE(QFileInfo(storeRoot()).isDir());
    EXPECT_EQ(desktop.revealed, QStringList{storeRoot()});
}
