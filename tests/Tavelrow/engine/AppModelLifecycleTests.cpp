#include "AppModelFixture.h"
#include "WriteCounter.h"

#include "Tavelrow/engine/WindowOpener.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/RecordingJson.h"
#include "TavelrowKit/Imaging.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

// Recording with both permissions granted; records how often the main
// window was asked for.
class LifecycleTest : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        permissions.accessibility = true;
        permissions.screenCapture = true;
        windowOpener() = [this](const QString &id) { opened << id; };
    }
    void TearDown() override
    {
        windowOpener() = nullptr;
        AppModelTest::TearDown();
    }

    // Starts a recording and returns its id.
    QUuid start()
    {
        model().startRecording();
        EXPECT_TRUE(model().isRecording());
        return model().liveID().value_or(QUuid());
    }

    // A click step made at `date` by the recorder.
    static Step clickAt(double date, const QString &caption = QStringLiteral("Click OK"))
    {
        Step step = makeStep();
        step.caption = step.autoCaption = caption;
        step.date = Date{date};
        return step;
    }

    QStringList picturesOnDisk(const QUuid &id) const
    {
        return QDir(disk().imagesPath(id)).entryList(QDir::Files);
    }

    QStringList captions(const QUuid &id)
    {
        QStringList list;
        if (const auto recording = model().recordingWithID(id)) {
            for (const Step &step : recording->steps)
                list << step.caption;
        }
        return list;
    }

    QStringList opened;
};

} // namespace

TEST_F(LifecycleTest, StartingWithoutBothPermissionsShowsSetupAndRecordsNothing)
{
    const struct {
        bool accessibility;
        bool screenCapture;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.accessibility << c.screenCapture);
        dropModel();
        opened.clear();
        permissions.accessibility = c.accessibility;
        permissions.screenCapture = c.screenCapture;
        model().setPane(Pane::help());

        model().startRecording();

        EXPECT_FALSE(model().isRecording());
        EXPECT_TRUE(model().recordings().isEmpty());
        EXPECT_EQ(model().liveID(), std::nullopt);
        EXPECT_EQ(model().pane(), std::optional(Pane::setup()));
        EXPECT_EQ(opened, QStringList{"main"});
        EXPECT_EQ(model().lastNotice(),
                  std::optional<QString>("Allow Accessibility and Screen Recording first: Setup explains both."));
        EXPECT_FALSE(model().config().onboardingDone);
        EXPECT_EQ(recorder.startCount, 0);
        EXPECT_FALSE(QFileInfo::exists(configPath()));
    }
}

TEST_F(LifecycleTest, StartPutsAnEmptyRecordingInFrontAndStartsTheRecorder)
{
    const Recording older = makeRecording(1, Date{10});
    model().setRecordings({older});
    model().setSelectedStep(older.steps[0].id);
    clockNow = Date{800000000};
    TavelrowConfig config;
    config.maxImageWidth = 1200;
    config.recordTyping = false;
    config.recordShortcut = Shortcut{0, Modifiers::control | Modifiers::shift};
    model().setConfig(config);
    QDir().mkpath(dataFolder());
    WriteCounter settingsWrites(dataFolder(), "config.json");
    ASSERT_TRUE(settingsWrites.isValid());

    const QUuid id = start();

    ASSERT_EQ(model().recordings().size(), 2);
    const Recording live = model().recordings().first();
    EXPECT_EQ(live.id, id);
    EXPECT_EQ(live.version, 1);
    EXPECT_EQ(live.title, Recording::defaultTitle(clockNow));
    EXPECT_EQ(live.created, clockNow);
    EXPECT_EQ(live.updated, clockNow);
    EXPECT_TRUE(live.steps.isEmpty());
    EXPECT_EQ(model().pane(), std::optional(Pane::recording(id)));
    EXPECT_EQ(model().selectedStep(), std::nullopt);
    EXPECT_TRUE(opened.isEmpty()) << "the main window is not opened for a start";
    EXPECT_EQ(model().lastNotice(),
              std::optional<QString>("Recording. Do the task, then press Ctrl+Shift+A or choose Stop from the tray menu."));
    EXPECT_EQ(model().statusLine(), QString::fromUtf8("Recording · 0 steps"));
    EXPECT_TRUE(recorder.watching);
    EXPECT_EQ(recorder.maxWidth, 1200);
    EXPECT_FALSE(recorder.recordTyping);
    EXPECT_TRUE(model().config().onboardingDone);
    EXPECT_EQ(settingsWrites.count(), 1);
    EXPECT_EQ(disk().load(id), live) << "on disk before the first step";

    // A second start while live does nothing at all.
    model().showNotice("kept");
    model().startRecording();
    EXPECT_EQ(model().recordings().size(), 2);
    EXPECT_EQ(recorder.startCount, 1);
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("kept"));

    // The onboarding flag is written only the first time.
    model().stopRecording();
    start();
    EXPECT_EQ(settingsWrites.count(), 1);
}

TEST_F(LifecycleTest, TheStartNoticeSaysWhereToStopOnADesktopWithOrWithoutATray)
{
    TavelrowConfig config;
    config.recordShortcut = Shortcut{0, Modifiers::control | Modifiers::shift};
    model().setConfig(config);
    const struct {
        bool tray;
        const char *notice;
    } cases[] = {
        {true,
         "Recording. Do the task, then press Ctrl+Shift+A or choose Stop from the tray menu."},
        {false,
         "Recording. Do the task, then press Ctrl+Shift+A or Stop Recording in the Tavelrow "
         "window."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tray);
        model().setTrayShown(c.tray);
        start();
        EXPECT_EQ(model().lastNotice(), std::optional<QString>(c.notice));
        model().discardRecording();
    }
}

// The recorder never writes a picture the program would refuse to read.
TEST_F(LifecycleTest, TheRecorderWritesNoPictureWiderThanTheProgramReads)
{
    const int widest = Imaging::widestPicture;
    const struct {
        qint64 setting;
        int width;
    } cases[] = {{1600, 1600}, {widest, widest}, {widest + 1, widest}, {100000, widest},
                 {qint64(1) << 40, widest}, {0, widest}, {-5, widest}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        model().editConfig([&](TavelrowConfig &config) { config.maxImageWidth = c.setting; });
        start();
        EXPECT_EQ(recorder.maxWidth, c.width);
        model().stopRecording();
    }
}

TEST_F(LifecycleTest, ARecorderThatWillNotStartLeavesNoRecording)
{
    recorder.startResult = false;
    const Recording older = makeRecording(1);
    model().setRecordings({older});
    model().setPane(Pane::recording(older.id));

    model().startRecording();

    EXPECT_FALSE(model().isRecording());
    EXPECT_EQ(model().recordings(), QList<Recording>{older});
    EXPECT_EQ(model().liveID(), std::nullopt);
    EXPECT_EQ(model().pane(), std::optional(Pane::recording(older.id)));
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Couldn't start recording. Check Setup."));
    EXPECT_TRUE(model().config().onboardingDone);
    EXPECT_FALSE(QFileInfo::exists(storeRoot()));
}

TEST_F(LifecycleTest, StepsArriveWithTheirPicturesAndAreSavedAfterTheQuietTime)
{
    timing.saveDelay = 20ms;
    const QUuid id = start();
    clockNow = Date{1500};
    const QByteArray picture = png();

    recorder.step(clickAt(1400), picture);
    recorder.step(clickAt(1401)); // a click whose picture failed

    const Recording live = *model().recordingWithID(id);
    ASSERT_EQ(live.steps.size(), 2);
    ASSERT_TRUE(live.steps[0].image);
    EXPECT_EQ(*live.steps[0].image, RecordingStore::imageFileName(live.steps[0].id));
    EXPECT_EQ(readFile(*disk().imagePath(*live.steps[0].image, id)), picture);
    EXPECT_FALSE(live.steps[1].image);
    EXPECT_EQ(live.updated, Date{1500});
    EXPECT_EQ(model().statusLine(), QString::fromUtf8("Recording · 2 steps"));
    ASSERT_TRUE(eventually([&] { return disk().load(id) == live; }));
}

TEST_F(LifecycleTest, APictureThatCannotBeWrittenLeavesTheStepWithoutOne)
{
    const QUuid id = start();
    // A file where the pictures folder belongs.
    QDir().mkpath(disk().folderPath(id));
    writeFile(disk().imagesPath(id), "x");

    recorder.step(clickAt(10), png());

    const Recording live = *model().recordingWithID(id);
    ASSERT_EQ(live.steps.size(), 1);
    EXPECT_FALSE(live.steps[0].image);
    EXPECT_TRUE(model().lastNotice()->startsWith("Recording."));
}

TEST_F(LifecycleTest, StoppingWaitsForPicturesStillBeingTaken)
{
    for (const bool openEditor : {true, false}) {
        SCOPED_TRACE(openEditor ? "editor opens" : "editor stays closed");
        dropModel();
        opened.clear();
        TavelrowConfig config;
        config.openEditorWhenStopped = openEditor;
        model().setConfig(config);
        recorder.holdJobs = true;
        const QUuid id = start();
        model().setPane(Pane::help());
        for (int i = 0; i < 3; ++i)
            recorder.step(clickAt(10 + i, QStringLiteral("Click %1").arg(i)), png());

        model().stopRecording();

        EXPECT_FALSE(model().isRecording());
        EXPECT_FALSE(recorder.watching);
        EXPECT_EQ(model().liveID(), std::optional(id)) << "still finishing";
        EXPECT_TRUE(model().recordingWithID(id)->steps.isEmpty());
        EXPECT_TRUE(model().lastNotice()->startsWith("Recording."));

        recorder.finishJobs();

        EXPECT_EQ(model().liveID(), std::nullopt);
        const Recording done = *model().recordingWithID(id);
        EXPECT_EQ(captions(id), (QStringList{"Click 0", "Click 1", "Click 2"}));
        EXPECT_EQ(picturesOnDisk(id).size(), 3);
        EXPECT_EQ(disk().load(id), done) << "saved at once";
        EXPECT_FALSE(model().hasPendingSave(id));
        EXPECT_EQ(model().lastNotice(), std::optional<QString>("Recorded 3 steps."));
        if (openEditor) {
            EXPECT_EQ(model().pane(), std::optional(Pane::recording(id)));
            EXPECT_EQ(model().selectedStep(), std::optional(done.steps[0].id));
            EXPECT_EQ(opened, QStringList{"main"});
        } else {
            EXPECT_EQ(model().pane(), std::optional(Pane::help()));
            EXPECT_EQ(model().selectedStep(), std::nullopt);
            EXPECT_TRUE(opened.isEmpty());
        }
        recorder.holdJobs = false;
    }
}

TEST_F(LifecycleTest, TheStopNoticeSaysWhatCouldNotBeSaved)
{
    // Pictures far larger than the file-size limit below; recording.json
    // stays well within it.
    const QByteArray bigPicture(64 * 1024, 'p');
    const struct {
        const char *name;
        bool picturesFail;
        bool recordingFails;
    } cases[] = {
        {"both saved", false, false},
        {"pictures lost", true, false},
        {"recording not saved", false, true},
        {"neither", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dropModel();
        const QUuid id = start();
        const QString file = recordingFile(id);
        // A folder in the file's place cannot be replaced by a file.
        if (c.recordingFails) {
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QDir().mkpath(file + "/x"));
        }
        {
            // Files may not grow past 16 KB meanwhile, as on a disk that is
            // almost full; the system's reason reaches the notice.
            FileSizeLimit limit(c.picturesFail ? 16 * 1024 : RLIM_INFINITY);
            ASSERT_TRUE(limit.isSet());
            Step pictured[] = {clickAt(10), clickAt(11)};
            for (Step &step : pictured) {
                step.click = NormPoint{0.25, 0.75};
                recorder.step(step, bigPicture);
            }
            recorder.step(clickAt(12)); // a step without a picture
            model().stopRecording();
        }

        QString expected = "Recorded 3 steps";
        if (c.recordingFails) {
            QString reason;
            try {
                disk().save(*model().recordingWithID(id));
            } catch (const FileError &error) {
                reason = error.description();
            }
            ASSERT_FALSE(reason.isEmpty());
            expected += ", but the recording couldn't be saved: " + reason;
        }
        if (c.picturesFail)
            expected +=
                "; 2 pictures couldn't be saved: " + QString::fromLocal8Bit(std::strerror(EFBIG));
        EXPECT_EQ(model().lastNotice(), std::optional(expected + "."));
        EXPECT_EQ(picturesOnDisk(id).size(), c.picturesFail ? 0 : 2);
        const Recording kept = *model().recordingWithID(id);
        ASSERT_EQ(kept.steps.size(), 3);
        // A step whose picture was lost keeps no click point: there is
        // nothing left for it to point into (checked on disk below too).
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(kept.steps[i].image.has_value(), !c.picturesFail);
            EXPECT_EQ(kept.steps[i].click.has_value(), !c.picturesFail);
        }
        EXPECT_EQ(model().hasPendingSave(id), c.recordingFails);

        // Once the file can be written, the quit writes it.
        QDir(file).removeRecursively();
        model().flushPendingSaves();
        EXPECT_EQ(disk().load(id), kept);
    }
}

TEST_F(LifecycleTest, AStepThatWouldMakeTheFileTooLargeIsDropped)
{
    model().setRecordingFileLimit(64 * 1024);
    const QUuid id = start();
    // A note that leaves room for a few bytes in the file, not for a step.
    Recording live = *model().recordingWithID(id);
    live.steps.append(clickAt(10));
    live.steps[0].note.clear();
    const qint64 room = 64 * 1024 - RecordingJson::encode(live).size();
    model().updateRecording(id, [&](Recording &r) {
        r.steps.append(live.steps[0]);
        r.steps[0].note = QString(room - 10, QLatin1Char('a'));
    });
    ASSERT_EQ(model().recordingWithID(id)->steps.size(), 1);

    recorder.step(clickAt(11), png());

    EXPECT_EQ(model().recordingWithID(id)->steps.size(), 1);
    EXPECT_EQ(model().lastNotice(),
              std::optional<QString>(
                  "Couldn't add the step: the recording would be over 64 KB, too large to save."));
    EXPECT_TRUE(picturesOnDisk(id).isEmpty()) << "its picture was written";
}

TEST_F(LifecycleTest, StoppingWithNothingRecordedDeletesTheRecording)
{
    const Recording older = makeRecording(1);
    model().setRecordings({older});
    const QUuid id = start();
    model().saveNow(id); // as if a save had already written its folder
    ASSERT_TRUE(QFileInfo::exists(recordingFile(id)));

    model().stopRecording();

    EXPECT_FALSE(model().recordingWithID(id));
    EXPECT_FALSE(QFileInfo::exists(disk().folderPath(id)));
    EXPECT_EQ(model().liveID(), std::nullopt);
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Nothing was recorded: no clicks or typing in other apps."));
    EXPECT_EQ(model().pane(), std::optional(Pane::recording(older.id)));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LifecycleTest, SecondClickMergesOnlyIntoARecentPlainClick)
{
    const struct {
        const char *name;
        StepKind lastKind;
        double gap;
        bool merges;
    } cases[] = {
        {"half a second later", StepKind::click, 0.5, true},
        {"exactly the window", StepKind::click, 1.0, true},
        {"too late", StepKind::click, 1.5, false},
        {"after a right click", StepKind::rightClick, 0.2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dropModel();
        const QUuid id = start();
        Step last = clickAt(100);
        last.kind = c.lastKind;
        recorder.step(last);
        model().saveNow(id);
        QSignalSpy recordingSignals(&model(), &AppModel::recordingsChanged);

        recorder.secondClick(Date{100 + c.gap});

        const Recording live = *model().recordingWithID(id);
        ASSERT_EQ(live.steps.size(), 1);
        EXPECT_EQ(live.steps[0].kind, c.merges ? StepKind::doubleClick : c.lastKind);
        EXPECT_EQ(recordingSignals.count(), c.merges ? 1 : 0);
        EXPECT_EQ(model().hasPendingSave(id), c.merges);
    }
}

TEST_F(LifecycleTest, DiscardingDropsWhatIsStillArrivingAndDeletesTheRecording)
{
    recorder.holdJobs = true;
    const QUuid id = start();
    recorder.step(clickAt(10), png());
    recorder.holdJobs = false;
    recorder.finishJobs();
    model().saveNow(id);
    recorder.holdJobs = true;
    recorder.step(clickAt(11), png()); // its picture is still being taken

    model().discardRecording();

    EXPECT_FALSE(model().isRecording());
    EXPECT_EQ(model().liveID(), std::nullopt);
    EXPECT_FALSE(recorder.watching);
    EXPECT_TRUE(model().recordingWithID(id)) << "removed once the last job is done";

    recorder.finishJobs();

    EXPECT_FALSE(model().recordingWithID(id));
    EXPECT_FALSE(QFileInfo::exists(disk().folderPath(id)));
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Recording discarded."));

    // Nothing to discard once idle.
    model().showNotice("kept");
    model().discardRecording();
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("kept"));
}

TEST_F(LifecycleTest, LateStepsNeverLandInTheNextRecording)
{
    const struct {
        const char *name;
        bool discardFirst;
    } cases[] = {{"first one finishing", false}, {"first one discarded", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dropModel();
        recorder.holdJobs = true;
        const QUuid first = start();
        recorder.step(clickAt(10, "first, late"), png());
        if (c.discardFirst)
            model().discardRecording();
        else
            model().stopRecording();

        const QUuid second = start();
        ASSERT_NE(first, second);
        recorder.step(clickAt(20, "second"), png());
        recorder.finishJobs();

        EXPECT_EQ(captions(second), QStringList{"second"});
        EXPECT_EQ(picturesOnDisk(second).size(), 1);
        EXPECT_TRUE(model().isRecording());
        EXPECT_EQ(model().liveID(), std::optional(second));
        if (c.discardFirst) {
            EXPECT_FALSE(model().recordingWithID(first));
            EXPECT_FALSE(QFileInfo::exists(disk().folderPath(first)));
        } else {
            EXPECT_EQ(captions(first), QStringList{"first, late"});
            EXPECT_EQ(disk().load(first), model().recordingWithID(first));
        }
        model().stopRecording();
        EXPECT_EQ(model().lastNotice(), std::optional<QString>("Recorded 1 step."));
    }
}

TEST_F(LifecycleTest, ARecordingStillFinishingCannotBeDeleted)
{
    recorder.holdJobs = true;
    const QUuid first = start();
    recorder.step(clickAt(10), png());
    model().stopRecording();
    start();

    model().deleteRecording(first, false);
    EXPECT_TRUE(model().recordingWithID(first));

    recorder.finishJobs();
    model().deleteRecording(first, false);
    EXPECT_FALSE(model().recordingWithID(first));
}

TEST_F(LifecycleTest, StoppingFromTheTrayMenuDropsTheClicksOnIt)
{
    const struct {
        const char *name;
        double menuOpened;
        QStringList kept;
    } cases[] = {
        {"menu opened after two clicks", 30, {"one", "two"}},
        {"menu opened at once", 5, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dropModel();
        const QUuid id = start();
        recorder.step(clickAt(10, "one"), png());
        recorder.step(clickAt(20, "two"), png());
        recorder.step(clickAt(30, "tray icon"), png()); // already arrived
        recorder.holdJobs = true;
        recorder.step(clickAt(31, "menu item"), png()); // picture still being taken
        recorder.secondClick(Date{31.2});

        model().stopRecording(Date{c.menuOpened});
        EXPECT_EQ(captions(id).mid(c.kept.size()), QStringList{}) << "the arrived ones go at once";
        recorder.finishJobs();
        recorder.holdJobs = false;

        EXPECT_EQ(picturesOnDisk(id).size(), c.kept.size());
        if (c.kept.isEmpty()) {
            EXPECT_FALSE(model().recordingWithID(id));
            EXPECT_EQ(model().lastNotice(),
                      std::optional<QString>("Nothing was recorded: no clicks or typing in other apps."));
        } else {
            EXPECT_EQ(captions(id), c.kept);
            EXPECT_EQ(disk().load(id), model().recordingWithID(id));
            EXPECT_EQ(model().lastNotice(), std::optional<QString>("Recorded 2 steps."));
        }
    }
}

TEST_F(LifecycleTest, TheShortcutTogglesRecording)
{
    model().loadAtLaunch();
    hotkey.press();
    ASSERT_TRUE(model().isRecording());
    const QUuid id = *model().liveID();
    recorder.step(clickAt(10), png());

    hotkey.press();

    EXPECT_FALSE(model().isRecording());
    EXPECT_EQ(model().liveID(), std::nullopt);
    EXPECT_EQ(model().recordingWithID(id)->steps.size(), 1);
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Recorded 1 step."));
}
