#include "EditorFixture.h"
#include "HeldPictureQueue.h"

#include "Tavelrow/ui/editor/AnnotatedPicture.h"
#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/GrowingTextEdit.h"
#include "Tavelrow/ui/editor/PictureQueue.h"
#include "Tavelrow/ui/editor/StepDetail.h"
#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/editor/StepListModel.h"
#include "Tavelrow/ui/pieces/Chip.h"
#include "Tavelrow/ui/pieces/ElidedLineEdit.h"
#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/SampleRecording.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace tavelrow::testing {
namespace {

class EditorViewTest : public EditorTest {
protected:
    static constexpr QSize large{1200, 1000};

    // A recording of one step per colour, each with a large picture of it.
    Recording addLargePictures(const QList<QColor> &colours)
    {
        EXPECT_GT(qint64(large.width()) * large.height(), Imaging::quickPicturePixels);
        QList<FixtureStep> steps;
        for (qsizetype i = 0; i < colours.size(); ++i)
            steps.append({QStringLiteral("Step %1").arg(i + 1)});
        Recording recording = addRecording(steps);
        for (qsizetype i = 0; i < colours.size(); ++i) {
            QImage image(large, QImage::Format_RGB32);
            image.fill(colours[i]);
            recording.steps[i].image = model().store().saveImage(
                *Imaging::pngData(image), recording.id, recording.steps[i].id);
        }
        model().setRecordings({recording});
        return recording;
    }

    EditorView &open(const Recording &recording, QSize size = QSize(1000, 700))
    {
        m_editor = std::make_unique<EditorView>(model(), recording.id);
        showWidget(*m_editor, size);
        return *m_editor;
    }

    std::unique_ptr<EditorView> m_editor;
};

TEST_F(EditorViewTest, TitleEditsRenameWithTheWholeUntrimmedText)
{
    const Recording recording = addRecording({{"A"}});
    EditorView &editor = open(recording);
    QLineEdit *title = editor.titleField();
    EXPECT_EQ(title->text(), "Steps");
    EXPECT_EQ(title->placeholderText(), "Title");
    title->setFocus();
    title->setCursorPosition(0);
    QTest::keyClicks(title, "My ");
    EXPECT_EQ(stored(recording.id).title, "My Steps");
    EXPECT_EQ(title->cursorPosition(), 3);

    title->selectAll();
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_EQ(stored(recording.id).title, "");
    QTest::keyClicks(title, " x ");
    EXPECT_EQ(stored(recording.id).title, " x ");

    // A rename from elsewhere shows.
    model().renameRecording(recording.id, "Renamed");
    EXPECT_EQ(title->text(), "Renamed");
}

TEST_F(EditorViewTest, LongTitleShowsElidedFromItsStartUnlessBeingEdited)
{
    const Recording recording = addRecording({{"A"}});
    const QString long_ = QStringLiteral(
        "Export the quarterly report as a PDF and send it to the whole team before Friday noon");
    model().renameRecording(recording.id, long_);
    EditorView &editor = open(recording, QSize(520, 500));
    ElidedLineEdit *title = editor.titleField();
    // Shown alone the editor would give its first field the focus; in the
    // window the focus is elsewhere (the sidebar) when a recording opens.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.exportButton()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(title->hasFocus());

    // Drawn exactly as a field that holds only the elided text.
    const QString elided = title->shownText();
    EXPECT_TRUE(elided.endsWith(QChar(0x2026))) << elided.toStdString();
    EXPECT_TRUE(long_.startsWith(elided.chopped(1))) << elided.toStdString();
    const auto shot = [](QWidget &widget) {
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto lookAlike = [&](const QString &text) {
        QLineEdit plain(text);
        plain.setFrame(title->hasFrame());
        plain.setFont(title->font());
        plain.setPalette(title->palette());
        plain.resize(title->size());
        plain.setCursorPosition(0);
        return shot(plain);
    };
    const QImage opened = shot(*title);
    EXPECT_EQ(opened, lookAlike(elided));

    // While editing the whole title is there; the end of it can be edited.
    title->setFocus();
    ASSERT_TRUE(title->hasFocus());
    EXPECT_EQ(title->shownText().toStdString(), long_.toStdString());
    title->end(false);
    QTest::keyClicks(title, "!");
    EXPECT_EQ(stored(recording.id).title, long_ + "!");

    // When editing ends it is back at its start, elided again.
    editor.exportButton()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(title->cursorPosition(), 0);
    EXPECT_EQ(title->shownText().toStdString(), elided.toStdString());
    EXPECT_EQ(shot(*title), opened);

    // A short title is shown whole.
    model().renameRecording(recording.id, "Short");
    EXPECT_EQ(title->shownText(), "Short");
}

TEST_F(EditorViewTest, ChipsNameTheLiveStateStepsAppsAndDate)
{
    const Recording recording = addRecording({{"1", StepKind::click, false, "A"},
                                              {"2", StepKind::click, false, "B"},
                                              {"3", StepKind::click, false, "A"},
                                              {"4", StepKind::click, false, "C"},
                                              {"5", StepKind::click, false, "D"}});
    EditorView &editor = open(recording);
    const QString created = editor.chipTexts().last();
    EXPECT_EQ(editor.chipTexts(), QStringList({"5 steps", "A", "B", "C", created}));
    model().setLiveID(recording.id);
    // Made again, and shown at once.
    const QList<Chip *> chips = editor.findChildren<Chip *>();
    EXPECT_EQ(chips.size(), 6);
    for (const Chip *chip : chips)
        EXPECT_TRUE(chip->isVisible()) << chip->text().toStdString();
    EXPECT_EQ(editor.chipTexts(), QStringList({"Recording", "5 steps", "A", "B", "C", created}));
}

TEST_F(EditorViewTest, EmptyRecordingShowsRecordingWhileLiveElseNoSteps)
{
    const Recording recording = addRecording({});
    model().setLiveID(recording.id);
    EditorView &editor = open(recording);
    EXPECT_EQ(editor.bodyPage(), "recording");
    EXPECT_EQ(editor.chipTexts().first(), "Recording");
    EXPECT_FALSE(editor.exportButton()->isEnabled());

    model().updateRecording(recording.id,
                            [](Recording &r) { r.steps.append(AppModelTest::makeStep()); });
    EXPECT_EQ(editor.bodyPage(), "steps");
    EXPECT_EQ(editor.detailPage(), "selectStep");

    model().setLiveID(std::nullopt);
    model().deleteSteps({stored(recording.id).steps[0].id}, recording.id);
    EXPECT_EQ(editor.bodyPage(), "noSteps");
    EXPECT_EQ(editor.chipTexts().first(), "0 steps");
}

TEST_F(EditorViewTest, ExportMenuFollowsStepsAndExporting)
{
    const Recording recording = addRecording({{"A"}});
    EditorView &editor = open(recording);
    QPushButton *button = editor.exportButton();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "Export");
    QStringList items;
    for (QAction *action : editor.exportMenu()->actions())
        items.append(action->text());
    EXPECT_EQ(
        items,
        QStringList({QStringLiteral("Markdown with Images\u2026"), QStringLiteral("PDF\u2026"),
                     QStringLiteral("Web Page (single HTML file)\u2026")}));

    model().setExporting(true);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Exporting\u2026"));
    model().setExporting(false);
    EXPECT_TRUE(button->isEnabled());

    // Choosing an item asks the model, which asks where to put it.
    std::optional<QString> asked;
    model().setExportChooser([&](const ExportPanel &panel) {
        asked = panel.title;
        return std::optional<QString>();
    });
    editor.exportMenu()->actions()[1]->trigger();
    // Once the menu's action has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.has_value(); }));
    EXPECT_EQ(asked, "Export as PDF");
}

TEST_F(EditorViewTest, TheExportMenuOpensRightAlignedToItsButtonInsideTheWindow)
{
    const Recording recording = addRecording({{"A"}});
    // Narrower than the screen, so room is left right of the window.
    EditorView &editor = open(recording, QSize(520, 400));
    editor.move(0, 0);
    QApplication::processEvents();
    QPushButton *button = editor.exportButton();
    QMenu *menu = editor.exportMenu();
    ASSERT_LT(button->width(), menu->sizeHint().width())
        << "the case needs a menu wider than its button";

    QRect shown;
    QTimer::singleShot(0, menu, [&] {
        shown = menu->geometry();
        menu->close();
    });
    button->showMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isValid(); }, 5000));
    const QRect buttonRect(button->mapToGlobal(QPoint()), button->size());
    const QRect windowRect(editor.mapToGlobal(QPoint()), editor.size());
    EXPECT_EQ(shown.right(), buttonRect.right());
    EXPECT_LE(shown.right(), windowRect.right());
    EXPECT_GE(shown.top(), buttonRect.bottom());
}

TEST_F(EditorViewTest, DetailShowsTheSelectedStepOfThisRecordingOnly)
{
    const Recording other = addRecording({{"X"}});
    const Recording recording = addRecording({{"A"}, {"B"}});
    EditorView &editor = open(recording);
    EXPECT_EQ(editor.detailPage(), "selectStep");
    model().setSelectedStep(recording.steps[1].id);
    EXPECT_EQ(editor.detailPage(), "step");
    EXPECT_EQ(editor.stepDetail()->stepID(), recording.steps[1].id);
    model().setSelectedStep(other.steps[0].id);
    EXPECT_EQ(editor.detailPage(), "selectStep");
    EXPECT_EQ(editor.stepList()->width(), 310);
}

// A large picture is read apart from the window's thread: the editor shows
// its rows and the step at once, with neither the picture of the step shown
// before nor the "No picture" card but the place of its picture (so that the
// note below does not move), and the picture a moment later. A step left
// while its picture waits is never shown with it.
TEST_F(EditorViewTest, LargePicturesComeAMomentLaterAndOnlyForTheStepShown)
{
    HeldQueue queue;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    const Recording recording = addLargePictures(colours);

    EditorView &editor = open(recording);
    StepListModel &rows = *editor.stepList()->steps();
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_FALSE(rows.data(rows.index(0), StepListModel::ThumbnailRole).isValid());
    model().setSelectedStep(recording.steps[0].id);
    QApplication::processEvents();
    model().setSelectedStep(recording.steps[1].id);
    QApplication::processEvents();
    StepDetail &detail = *editor.stepDetail();
    EXPECT_EQ(detail.stepID(), recording.steps[1].id);
    auto *picture = detail.findChild<AnnotatedPicture *>();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(detail.pictureSection()->isVisible());
    EXPECT_TRUE(picture->picture().isNull());
    EXPECT_EQ(picture->placeholderSize(), large);
    EXPECT_FALSE(detail.noPictureCard()->isVisible());
    const auto noteTop = [&] {
        QApplication::processEvents();
        return detail.noteField()->mapTo(&detail, QPoint(0, 0)).y();
    };
    const int noteWhileRead = noteTop();

    queue.open();
    QTRY_VERIFY(!picture->picture().isNull());
    EXPECT_TRUE(detail.pictureSection()->isVisible());
    EXPECT_EQ(picture->picture().pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(noteTop(), noteWhileRead) << "the note moved when the picture came";
    EXPECT_FALSE(model().keptImage(recording.steps[0], recording.id))
        << "the first step's picture was never read";
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QTRY_VERIFY(rows.data(rows.index(row), StepListModel::ThumbnailRole).isValid());
        const QImage thumbnail =
            rows.data(rows.index(row), StepListModel::ThumbnailRole).value<QImage>();
        EXPECT_EQ(thumbnail.pixelColor(2, 2), colours[row]);
        EXPECT_LE(thumbnail.height(), 84 * thumbnail.devicePixelRatio());
    }
}

// A step list that no longer shows (its window closed) while its large
// pictures' thumbnails wait their turn drops those reads; shown again, it
// reads them anew and shows every one.
TEST_F(EditorViewTest, ThumbnailsDroppedWhileTheListWasHiddenComeWhenItShowsAgain)
{
    HeldQueue queue;
    const QList<QColor> colours{Qt::red, Qt::green};
    const Recording recording = addLargePictures(colours);
    EditorView &editor = open(recording);
    StepListModel &rows = *editor.stepList()->steps();
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(rows.data(rows.index(row), StepListModel::ThumbnailRole).isValid());
        EXPECT_TRUE(rows.thumbnails().isPending(recording.steps[row]));
    }
    editor.hide();
    for (int row = 0; row < 2; ++row)
        EXPECT_FALSE(rows.thumbnails().isPending(recording.steps[row]));
    queue.open();

    editor.show();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return rows.data(rows.index(row), StepListModel::ThumbnailRole).isValid(); },
            10000));
        const QImage thumbnail =
            rows.data(rows.index(row), StepListModel::ThumbnailRole).value<QImage>();
        EXPECT_EQ(thumbnail.pixelColor(2, 2), colours[row]);
    }
}

// Renders the editor over the bundled sample recording; with
// TAVELROW_SCREENSHOTS naming a folder, the picture is saved there to look at.
TEST_F(EditorViewTest, RendersTheSampleRecording)
{
    const Recording sample =
        SampleRecording::build(model().store(), "Share a folder", Date{800000000});
    ASSERT_FALSE(sample.steps.isEmpty());
    model().setRecordings({sample});
    model().setPane(Pane::recording(sample.id));
    model().setSelectedStep(sample.steps[1].id);
    EditorView &editor = open(sample, QSize(1180, 780));
    EXPECT_EQ(editor.bodyPage(), "steps");
    EXPECT_EQ(editor.detailPage(), "step");
    const QImage shot = editor.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1180, 780) * shot.devicePixelRatio());
    const QString folder = qEnvironmentVariable("TAVELROW_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(folder + "/editor.png");
        model().setDrawing(true);
        model().updateRecording(
            sample.id, [&](Recording &r) { r.setCaption(sample.steps[1].id, "My own caption"); });
        QApplication::processEvents();
        editor.stepDetail()->verticalScrollBar()->setValue(200);
        editor.grab().save(folder + "/editor-drawing.png");
    }
}

} // namespace
} // namespace tavelrow::testing
