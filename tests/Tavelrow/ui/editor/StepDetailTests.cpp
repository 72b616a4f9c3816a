#include "EditorFixture.h"

#include "Tavelrow/ui/pieces/Chip.h"
#include "Tavelrow/ui/editor/AnnotatedPicture.h"
#include "Tavelrow/ui/editor/GrowingTextEdit.h"
#include "Tavelrow/ui/editor/StepDetail.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tavelrow::testing {
namespace {

class StepDetailTest : public EditorTest {
protected:
    StepDetail &open(const Recording &recording, int stepIndex)
    {
        m_detail = std::make_unique<StepDetail>(model(), recording.id);
        m_detail->showStep(recording.steps[stepIndex].id);
        showWidget(*m_detail, QSize(760, 700));
        return *m_detail;
    }

    Step storedStep(const Recording &recording, int index)
    {
        return stored(recording.id).steps[index];
    }

    std::unique_ptr<StepDetail> m_detail;
};

TEST_F(StepDetailTest, ShowsTheTypingCardThePictureOrTheNoPictureCard)
{
    const struct {
        const char *name;
        StepKind kind;
        bool picture;
        bool typingCard;
        bool pictureSection;
        bool noPictureCard;
    } cases[] = {
        {"typing", StepKind::typing, false, true, false, false},
        {"typing with a picture file", StepKind::typing, true, true, false, false},
        {"click without picture", StepKind::click, false, false, false, true},
        {"click with picture", StepKind::click, true, false, true, false},
        {"right click with picture", StepKind::rightClick, true, false, true, false},
    };
    for (const auto &c : cases) {
        const Recording recording = addRecording({{"Only", c.kind, c.picture}});
        StepDetail &detail = open(recording, 0);
        EXPECT_EQ(detail.typingCard()->isVisible(), c.typingCard) << c.name;
        EXPECT_EQ(detail.pictureSection()->isVisible(), c.pictureSection) << c.name;
        EXPECT_EQ(detail.noPictureCard()->isVisible(), c.noPictureCard) << c.name;
        EXPECT_EQ(detail.captionHint()->text(),
                  c.kind == StepKind::typing
                      ? "Written from the field you typed in. Type to change it."
                      : "Written from what you clicked. Type to change it.")
            << c.name;
    }
}

// The "No picture" card says what became of the picture: never given, not
// written, gone from the folder, or refused when read.
TEST_F(StepDetailTest, TheNoPictureCardSaysWhatHappenedToThePicture)
{
    const QString neverTaken = "Your desktop didn't give Tavelrow a picture for this click (the "
                               "window closed too quickly, or the screen couldn't be read).";
    const QString notSaved = "Tavelrow took a picture of this click but couldn't save it (the "
                             "disk may be full, or the recording's folder can't be written).";
    const QString missing = "The picture file of this click isn't in the recording's folder: "
                            "it was removed, or never written.";
    const QString unreadable = "Tavelrow couldn't read the picture of this click: its file is "
                               "damaged, too large, or not a plain file.";
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString goodPicture = elsewhere.path() + "/good.png";
    writeFile(goodPicture, picture(QSize(20, 10)));

    // Each case changes the stored picture of a one-step recording.
    const struct {
        const char *name;
        std::function<void(const QString &path)> spoil;
        QString text;
    } cases[] = {
        {"file removed", [](const QString &path) { QFile::remove(path); }, missing},
        {"damaged file", [](const QString &path) { writeFile(path, "not a PNG at all"); },
         unreadable},
        {"a link to a good picture",
         [&](const QString &path) {
             QFile::remove(path);
             QFile::link(goodPicture, path);
         },
         unreadable},
        {"a folder in its place",
         [](const QString &path) {
             QFile::remove(path);
             QDir().mkpath(path);
         },
         unreadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Recording recording = addRecording({{"Only", StepKind::click, true}});
        const Step &step = recording.steps[0];
        c.spoil(model().store().imagePath(*step.image, recording.id).value());
        StepDetail &detail = open(recording, 0);
        // A file whose header tells nothing is read apart from the window, so
        // its card may come a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return detail.noPictureCard()->isVisible(); }));
        EXPECT_EQ(detail.noPictureText()->text().toStdString(), c.text.toStdString());
    }

    {
        SCOPED_TRACE("never given one");
        const Recording recording = addRecording({{"Only", StepKind::click, false}});
        StepDetail &detail = open(recording, 0);
        ASSERT_TRUE(detail.noPictureCard()->isVisible());
        EXPECT_EQ(detail.noPictureText()->text().toStdString(), neverTaken.toStdString());
    }

    {
        SCOPED_TRACE("taken but not written");
        permissions.accessibility = permissions.screenCapture = true;
        model().startRecording();
        const QUuid id = model().liveID().value_or(QUuid());
        // A link in place of the pictures' folder is refused when writing.
        const QString images = model().store().imagesPath(id);
        QDir(images).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(model().store().folderPath(id)));
        ASSERT_TRUE(QFile::link(elsewhere.path(), images));
        Step clicked = makeStep();
        recorder.step(clicked, picture(QSize(20, 10)));
        Step noPicture = makeStep();
        recorder.step(noPicture);
        model().stopRecording();
        const Recording recording = stored(id);
        ASSERT_EQ(recording.steps.size(), 2);
        ASSERT_FALSE(recording.steps[0].image);

        StepDetail &detail = open(recording, 0);
        ASSERT_TRUE(detail.noPictureCard()->isVisible());
        EXPECT_EQ(detail.noPictureText()->text().toStdString(), notSaved.toStdString());
        detail.showStep(recording.steps[1].id);
        EXPECT_EQ(detail.noPictureText()->text().toStdString(), neverTaken.toStdString());
    }
}

// A closed window keeps no decoded picture: the shown one held its memory.
TEST_F(StepDetailTest, AHiddenDetailLetsGoOfItsPictureAndShowsItAgain)
{
    const Recording recording = addRecording({{"Only", StepKind::click, true}});
    StepDetail &detail = open(recording, 0);
    auto *picture = detail.findChild<AnnotatedPicture *>();
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->picture().isNull());

    detail.hide();
    model().releasePictures();
    EXPECT_TRUE(picture->picture().isNull());
    detail.show();
    EXPECT_FALSE(picture->picture().isNull());
    EXPECT_TRUE(detail.pictureSection()->isVisible());
}

TEST_F(StepDetailTest, HeaderShowsThePositionChipsAndMoveEnabling)
{
    const Recording single = addRecording({{"Only", StepKind::doubleClick, false, ""}});
    StepDetail &one = open(single, 0);
    EXPECT_EQ(one.positionLabel()->text(), "Step 1 of 1");
    EXPECT_FALSE(one.moveUpButton()->isEnabled());
    EXPECT_FALSE(one.moveDownButton()->isEnabled());
    EXPECT_TRUE(one.deleteButton()->isEnabled());
    // No application chip for a step without an application name.
    ASSERT_EQ(one.chipTexts().size(), 2);
    EXPECT_TRUE(one.chipTexts()[0].endsWith("\nDouble-click"));
    EXPECT_TRUE(one.chipTexts()[1].startsWith("clock\n"));

    const Recording three = addRecording({{"A"}, {"B"}, {"C"}});
    StepDetail &detail = open(three, 0);
    EXPECT_EQ(detail.chipTexts()[1], "macwindow\nFiles");
    QTest::mouseClick(detail.moveDownButton(), Qt::LeftButton);
    EXPECT_EQ(captions(three.id), QStringList({"B", "A", "C"}));
    EXPECT_EQ(detail.positionLabel()->text(), "Step 2 of 3");
    EXPECT_TRUE(detail.moveUpButton()->isEnabled());
    QTest::mouseClick(detail.moveDownButton(), Qt::LeftButton);
    EXPECT_EQ(detail.positionLabel()->text(), "Step 3 of 3");
    EXPECT_FALSE(detail.moveDownButton()->isEnabled());
    EXPECT_EQ(detail.moveUpButton()->toolTip(), "Move Up");
    EXPECT_EQ(detail.deleteButton()->accessibleName(), "Delete step");

    model().setSelectedStep(three.steps[0].id);
    QTest::mouseClick(detail.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(captions(three.id), QStringList({"B", "C"}));
}

TEST_F(StepDetailTest, ChipsStayReadableInTheNarrowestDetailColumn)
{
    // The detail column of the main window at its minimum size.
    const Recording recording = addRecording({{"Click the Plot name field", StepKind::click, false, "Plotbook"}});
    StepDetail &detail = open(recording, 0);
    detail.resize(375, 600);
    QApplication::processEvents();
    const QList<Chip *> chips = detail.findChildren<Chip *>();
    ASSERT_EQ(chips.size(), 3);
    for (const Chip *chip : chips)
        EXPECT_EQ(chip->shownText(), chip->text());
}

TEST_F(StepDetailTest, ClearingTheCaptionBringsBackTheWrittenOneSelected)
{
    const Recording recording = addRecording({{"Click OK"}});
    StepDetail &detail = open(recording, 0);
    GrowingTextEdit *field = detail.captionField();
    field->setFocus();

    // Unedited: the written caption was already stored, so nothing changes
    // in the model, but the field must not stay empty.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "Click OK");
    EXPECT_EQ(field->textCursor().selectedText(), "Click OK");
    EXPECT_FALSE(model().hasPendingSave(recording.id));

    // Typing replaces the selection.
    QTest::keyClicks(field, "Press");
    EXPECT_EQ(storedStep(recording, 0).caption, "Press");
    EXPECT_TRUE(detail.resetCaptionButton()->isVisible());
    EXPECT_FALSE(detail.captionHint()->isVisible());
    EXPECT_EQ(detail.autoCaptionLabel()->text(), "Click OK");

    // Blank (spaces only) counts as cleared too.
    field->selectAll();
    QTest::keyClicks(field, "  ");
    EXPECT_EQ(storedStep(recording, 0).caption, "Click OK");
    EXPECT_EQ(field->text(), "Click OK");
    EXPECT_EQ(field->textCursor().selectedText(), "Click OK");
    EXPECT_TRUE(detail.captionHint()->isVisible());
    EXPECT_FALSE(detail.resetCaptionButton()->isVisible());
}

TEST_F(StepDetailTest, UseTheWrittenCaptionRestoresIt)
{
    const Recording recording = addRecording({{"Click OK"}});
    model().updateRecording(recording.id,
                            [&](Recording &r) { r.setCaption(recording.steps[0].id, "Mine"); });
    StepDetail &detail = open(recording, 0);
    EXPECT_EQ(detail.captionField()->text(), "Mine");
    ASSERT_TRUE(detail.resetCaptionButton()->isVisible());
    EXPECT_EQ(detail.resetCaptionButton()->text(), "Use Tavelrow's Caption");

    QTest::mouseClick(detail.resetCaptionButton(), Qt::LeftButton);
    EXPECT_EQ(storedStep(recording, 0).caption, "Click OK");
    EXPECT_EQ(detail.captionField()->text(), "Click OK");
    EXPECT_TRUE(detail.captionHint()->isVisible());
}

TEST_F(StepDetailTest, TypingKeepsTheCursorAndMakesOnePendingSave)
{
    const Recording recording = addRecording({{"Click OK"}, {"Other"}});
    StepDetail &detail = open(recording, 0);
    QSignalSpy changes(&model(), &AppModel::recordingsChanged);
    for (GrowingTextEdit *field : {detail.captionField(), detail.noteField()}) {
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, " now");
        EXPECT_EQ(field->textCursor().position(), field->text().size());
    }
    // One model change per key, each stored; the file is written once,
    // after the burst.
    EXPECT_EQ(changes.count(), 8);
    EXPECT_EQ(storedStep(recording, 0).caption, "Click OK now");
    EXPECT_EQ(storedStep(recording, 0).note, " now");
    EXPECT_TRUE(model().hasPendingSave(recording.id));
    EXPECT_FALSE(QFile::exists(recordingFile(recording.id)));

    // Typing in the middle keeps the cursor there.
    GrowingTextEdit *caption = detail.captionField();
    QTextCursor cursor = caption->textCursor();
    cursor.setPosition(5);
    caption->setTextCursor(cursor);
    QTest::keyClicks(caption, "ed");
    EXPECT_EQ(caption->text(), "Clicked OK now");
    EXPECT_EQ(caption->textCursor().position(), 7);
}

TEST_F(StepDetailTest, ATextChangedElsewhereIsShown)
{
    const Recording recording = addRecording({{"Click OK"}});
    StepDetail &detail = open(recording, 0);
    model().updateRecording(
        recording.id, [&](Recording &r) { r.setNote(recording.steps[0].id, "From elsewhere"); });
    EXPECT_EQ(detail.noteField()->text(), "From elsewhere");
    EXPECT_EQ(storedStep(recording, 0).note, "From elsewhere");
}

TEST_F(StepDetailTest, BoxControlsCountAndClear)
{
    const Recording recording = addRecording({{"A", StepKind::click, true}});
    StepDetail &detail = open(recording, 0);
    EXPECT_FALSE(detail.boxCountLabel()->isVisible());
    EXPECT_FALSE(detail.removeAllBoxesButton()->isVisible());

    const struct {
        int boxes;
        QString text;
    } cases[] = {{1, "1 box"}, {2, "2 boxes"}, {10, "10 boxes"}};
    int added = 0;
    for (const auto &c : cases) {
        while (added < c.boxes) {
            detail.addBox(NormRect{0.01 * added, 0.1, 0.05, 0.05});
            ++added;
        }
        EXPECT_EQ(detail.boxCountLabel()->text(), c.text);
        EXPECT_TRUE(detail.boxCountLabel()->isVisible());
        EXPECT_TRUE(detail.removeAllBoxesButton()->isVisible());
    }
    // A box too small is refused by the recording: nothing changes.
    detail.addBox(NormRect{0.5, 0.5, 0.001, 0.2});
    EXPECT_EQ(storedStep(recording, 0).redactions.size(), 10);

    QTest::mouseClick(detail.removeAllBoxesButton(), Qt::LeftButton);
    EXPECT_TRUE(storedStep(recording, 0).redactions.isEmpty());
    EXPECT_FALSE(detail.boxCountLabel()->isVisible());
}

TEST_F(StepDetailTest, HideSomethingIsTheModelsDrawingMode)
{
    const Recording recording =
        addRecording({{"A", StepKind::click, true}, {"B", StepKind::click, true}});
    StepDetail &detail = open(recording, 0);
    EXPECT_EQ(detail.hideButton()->text(), "Hide Something");
    QTest::mouseClick(detail.hideButton(), Qt::LeftButton);
    EXPECT_TRUE(model().drawing());
    EXPECT_TRUE(detail.hideButton()->isChecked());
    EXPECT_EQ(detail.hideButton()->text(), "Drag Over What to Hide");

    detail.showStep(recording.steps[1].id);
    EXPECT_TRUE(model().drawing());
    EXPECT_TRUE(detail.hideButton()->isChecked());

    // The model turning it off (another pane) shows at once.
    model().setDrawing(false);
    EXPECT_FALSE(detail.hideButton()->isChecked());
    EXPECT_EQ(detail.hideButton()->text(), "Hide Something");
}

} // namespace
} // namespace tavelrow::testing
