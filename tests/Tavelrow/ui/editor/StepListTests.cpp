#include "EditorFixture.h"

#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/editor/StepListModel.h"
#include "TavelrowKit/MarkStyle.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

namespace tavelrow::testing {
namespace {

class StepListTest : public EditorTest {
protected:
    void open(const Recording &recording, QSize size = QSize(310, 500))
    {
        m_steps = std::make_unique<StepListModel>(model(), recording.id);
        m_list = std::make_unique<StepList>(model(), m_steps.get());
        showWidget(*m_list, size);
    }

    // Drags `data` over the list's viewport and drops it at `point`, with
    // the events a drag from the list itself sends.
    void dropData(const QMimeData *data, QPoint point)
    {
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(m_list->viewport(), &enter);
        QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(m_list->viewport(), &move);
        QDropEvent event(QPointF(point), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        event.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(m_list->viewport(), &event);
        QApplication::processEvents();
    }

    void drop(const QList<int> &rows, QPoint point)
    {
        QModelIndexList indexes;
        for (int row : rows)
            indexes.append(m_steps->index(row));
        std::unique_ptr<QMimeData> data(m_steps->mimeData(indexes));
        dropData(data.get(), point);
    }

    QRect rowRect(int row) { return m_list->visualRect(m_steps->index(row)); }

    std::optional<int> selectedRow()
    {
        const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
        if (rows.size() != 1)
            return std::nullopt;
        return rows.first().row();
    }

    std::unique_ptr<StepListModel> m_steps;
    std::unique_ptr<StepList> m_list;
};

TEST_F(StepListTest, ADropMovesTheStepsThroughTheModelAndKeepsTheSelection)
{
    const Recording recording = addRecording({{"A"}, {"B"}, {"C"}, {"D"}});
    model().setSelectedStep(recording.steps[0].id);
    open(recording);
    QSignalSpy selectionWrites(&model(), &AppModel::selectedStepChanged);

    // Just above row 3 (between C and D): A lands before D.
    drop({0}, rowRect(3).topLeft() + QPoint(40, 1));
    EXPECT_EQ(captions(recording.id), QStringList({"B", "C", "A", "D"}));
    EXPECT_EQ(model().selectedStep(), recording.steps[0].id);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(selectionWrites.count(), 0);
    EXPECT_TRUE(model().hasPendingSave(recording.id));

    // On the lower half of row 0 (between B and C): D goes there.
    drop({3}, rowRect(0).bottomLeft() + QPoint(40, -1));
    EXPECT_EQ(captions(recording.id), QStringList({"B", "D", "C", "A"}));

    // Below the last row: to the end.
    drop({0}, QPoint(40, rowRect(3).bottom() + 30));
    EXPECT_EQ(captions(recording.id), QStringList({"D", "C", "A", "B"}));

    // The list shows the model's order, numbers included.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(m_steps->index(row).data(StepListModel::CaptionRole).toString(),
                  captions(recording.id)[row]);
        EXPECT_EQ(m_steps->index(row).data(StepListModel::NumberRole).toInt(), row + 1);
    }
}

TEST_F(StepListTest, ADropOfAnotherRecordingsRowsChangesNothing)
{
    const Recording other = addRecording({{"X"}, {"Y"}});
    const Recording recording = addRecording({{"A"}, {"B"}, {"C"}});
    open(recording);
    StepListModel otherRows(model(), other.id);
    std::unique_ptr<QMimeData> data(otherRows.mimeData({otherRows.index(0)}));
    dropData(data.get(), rowRect(2).bottomLeft() + QPoint(40, -1));
    EXPECT_EQ(captions(recording.id), QStringList({"A", "B", "C"}));
    EXPECT_EQ(captions(other.id), QStringList({"X", "Y"}));
    EXPECT_FALSE(model().hasPendingSave(recording.id));
}

TEST_F(StepListTest, DeleteKeysDeleteExactlyTheSelectedStep)
{
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool select;
        QStringList left;
    } cases[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, true, {"A", "C"}},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true, {"A", "C"}},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, true, {"A", "B", "C"}},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, true, {"A", "B", "C"}},
        {"Delete without selection", Qt::Key_Delete, Qt::NoModifier, false, {"A", "B", "C"}},
    };
    for (const auto &c : cases) {
        const Recording recording = addRecording({{"A"}, {"B"}, {"C"}});
        if (c.select)
            model().setSelectedStep(recording.steps[1].id);
        open(recording);
        QTest::keyClick(m_list.get(), Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(captions(recording.id), c.left) << c.name;
        if (c.left.size() == 2) {
            // The next step is selected, by the model.
            EXPECT_EQ(model().selectedStep(), recording.steps[2].id) << c.name;
            EXPECT_EQ(selectedRow(), 1) << c.name;
        }
    }
}

TEST_F(StepListTest, ContextMenuEnablesMovesByPosition)
{
    const struct {
        int steps;
        int row;
        bool up;
        bool down;
    } cases[] = {
        {1, 0, false, false},
        {3, 0, false, true},
        {3, 1, true, true},
        {3, 2, true, false},
    };
    for (const auto &c : cases) {
        QList<FixtureStep> fixtureSteps;
        for (int i = 0; i < c.steps; ++i)
            fixtureSteps.append({QString(QChar('A' + i))});
        open(addRecording(fixtureSteps));
        std::unique_ptr<QMenu> menu(m_list->makeContextMenu(c.row, nullptr));
        ASSERT_TRUE(menu);
        const QList<QAction *> actions = menu->actions();
        ASSERT_EQ(actions.size(), 4);
        EXPECT_EQ(actions[0]->text(), "Move Up");
        EXPECT_EQ(actions[1]->text(), "Move Down");
        EXPECT_TRUE(actions[2]->isSeparator());
        EXPECT_EQ(actions[3]->text(), "Delete Step");
        EXPECT_EQ(actions[0]->isEnabled(), c.up) << c.row << " of " << c.steps;
        EXPECT_EQ(actions[1]->isEnabled(), c.down) << c.row << " of " << c.steps;
        EXPECT_TRUE(actions[3]->isEnabled());
    }
}

TEST_F(StepListTest, ContextMenuActionsEditTheirRowsStep)
{
    const Recording recording = addRecording({{"A"}, {"B"}, {"C"}});
    model().setSelectedStep(recording.steps[2].id);
    open(recording);
    std::unique_ptr<QMenu> menu(m_list->makeContextMenu(0, nullptr));
    menu->actions()[1]->trigger();
    EXPECT_EQ(captions(recording.id), QStringList({"B", "A", "C"}));
    EXPECT_EQ(model().selectedStep(), recording.steps[2].id);

    menu.reset(m_list->makeContextMenu(0, nullptr));
    menu->actions()[3]->trigger();
    EXPECT_EQ(captions(recording.id), QStringList({"A", "C"}));
}

TEST_F(StepListTest, SelectionFollowsTheModelAndOnlyTheUserWritesIt)
{
    const Recording other = addRecording({{"X"}});
    const Recording recording = addRecording({{"A"}, {"B"}, {"C"}});
    open(recording);
    EXPECT_FALSE(selectedRow());

    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, rowRect(1).center());
    EXPECT_EQ(model().selectedStep(), recording.steps[1].id);

    // A step of another recording: no row is highlighted, nothing written.
    QSignalSpy writes(&model(), &AppModel::selectedStepChanged);
    model().setSelectedStep(other.steps[0].id);
    EXPECT_FALSE(selectedRow());
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(model().selectedStep(), other.steps[0].id);

    model().setSelectedStep(recording.steps[2].id);
    EXPECT_EQ(selectedRow(), 2);
}

TEST_F(StepListTest, StepsArrivingAtTheEndKeepTheSelectionAndTheScroll)
{
    QList<FixtureStep> fixtureSteps;
    for (int i = 0; i < 40; ++i)
        fixtureSteps.append({QStringLiteral("Step %1").arg(i)});
    const Recording recording = addRecording(fixtureSteps);
    model().setSelectedStep(recording.steps[20].id);
    open(recording, QSize(310, 200));
    const int scrolled = m_list->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);

    QSignalSpy resets(m_steps.get(), &QAbstractItemModel::modelReset);
    model().updateRecording(recording.id, [](Recording &r) {
        Step step = AppModelTest::makeStep();
        step.caption = QStringLiteral("New");
        r.steps.append(step);
    });
    QApplication::processEvents();
    EXPECT_EQ(m_steps->rowCount(), 41);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(selectedRow(), 20);
    EXPECT_EQ(model().selectedStep(), recording.steps[20].id);
    EXPECT_EQ(m_list->verticalScrollBar()->value(), scrolled);
}

TEST_F(StepListTest, ThumbnailsAreMadeAtThePixelRatioTheListIsPaintedAt)
{
    const Recording recording =
        addRecording({{QStringLiteral("Step"), StepKind::click, true}}, QSize(500, 250));
    open(recording);
    const QModelIndex row = m_steps->index(0);
    const QImage plain = row.data(StepListModel::ThumbnailRole).value<QImage>();
    ASSERT_FALSE(plain.isNull());

    // A row painted on a device of twice the density, as on a high-density
    // screen, gets a thumbnail of twice the pixels at the same shown size.
    QImage dense(QSize(310, 200) * 2, QImage::Format_ARGB32_Premultiplied);
    dense.setDevicePixelRatio(2);
    dense.fill(Qt::white);
    QStyleOptionViewItem option;
    option.initFrom(m_list->viewport());
    option.rect = QRect(QPoint(0, 0), m_list->visualRect(row).size());
    {
        QPainter painter(&dense);
        m_list->itemDelegate()->paint(&painter, option, row);
    }
    const QImage sharp = row.data(StepListModel::ThumbnailRole).value<QImage>();
    ASSERT_FALSE(sharp.isNull());
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.size(), plain.size() * 2);
    EXPECT_EQ(sharp.deviceIndependentSize(), plain.deviceIndependentSize());
}

TEST_F(StepListTest, RowsReadPicturesOnceAndKeepOnlyThumbnails)
{
    QList<FixtureStep> fixtureSteps;
    for (int i = 0; i < 30; ++i)
        fixtureSteps.append({QStringLiteral("Step %1").arg(i), StepKind::click, true});
    fixtureSteps.append({QStringLiteral("Typed"), StepKind::typing});
    fixtureSteps.append(
        {QStringLiteral("Lost picture"), StepKind::click, false, "Files", "A note"});
    const Recording recording = addRecording(fixtureSteps, QSize(400, 250));
    open(recording, QSize(310, 400));

    const int firstLoads = m_steps->thumbnails().loads();
    EXPECT_GT(firstLoads, 0);
    // Only the rows on screen were read, not all thirty.
    EXPECT_LT(firstLoads, 30);
    m_list->viewport()->repaint();
    EXPECT_EQ(m_steps->thumbnails().loads(), firstLoads);

    // Scroll through everything and back: each picture is read once.
    for (int row = 0; row < m_steps->rowCount(); ++row) {
        m_list->scrollTo(m_steps->index(row));
        m_list->viewport()->repaint();
    }
    m_list->scrollToTop();
    m_list->viewport()->repaint();
    EXPECT_EQ(m_steps->thumbnails().loads(), 30);
    EXPECT_EQ(model().cachedImageCount(), 0) << "a full picture kept for a thumbnail";

    for (int row = 0; row < 30; ++row) {
        const QImage thumbnail =
            m_steps->index(row).data(StepListModel::ThumbnailRole).value<QImage>();
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_LE(thumbnail.deviceIndependentSize().height(), 84.0);
        // Rows were measured again once their pictures were known.
        EXPECT_GE(rowRect(row).height(), 84 + 8);
    }
    EXPECT_TRUE(m_steps->index(30).data(StepListModel::ThumbnailRole).isNull());
    EXPECT_TRUE(m_steps->index(31).data(StepListModel::ThumbnailRole).isNull());
    EXPECT_EQ(m_steps->index(31).data(Qt::AccessibleTextRole).toString(),
              "Step 32: Lost picture, has a note");
}

// What a box hides stays hidden in the step's thumbnail too: as soon as the
// box is drawn, after a restart, and the area shows again once the box is
// removed. The picture is not read again for that.
TEST_F(StepListTest, ABoxHidesItsAreaInTheThumbnail)
{
    const Recording recording =
        addRecording({{QStringLiteral("Step"), StepKind::click, true}}, QSize(400, 200));
    const QUuid step = recording.steps[0].id;
    open(recording);
    const auto thumbnail = [&] {
        return m_steps->index(0).data(StepListModel::ThumbnailRole).value<QImage>();
    };
    // The colour shown at a point given in fractions of the thumbnail.
    const auto colourAt = [](const QImage &image, double x, double y) {
        return image.pixel(int(x * image.width()), int(y * image.height()));
    };
    const QRgb box = MarkStyle().redaction.toColor().rgb();
    const QRgb picture = colourAt(thumbnail(), 0.7, 0.5);
    ASSERT_NE(picture, box);

    model().updateRecording(recording.id, [&](Recording &r) {
        r.addRedaction(step, NormRect{0.5, 0.25, 0.4, 0.5});
    });
    EXPECT_EQ(colourAt(thumbnail(), 0.7, 0.5), box);
    EXPECT_EQ(colourAt(thumbnail(), 0.2, 0.5), picture) << "more than the box is hidden";
    // What the list paints.
    const QRect row = rowRect(0);
    const QImage list = m_list->viewport()->grab(row).toImage();
    int boxPixels = 0;
    for (int y = 0; y < list.height(); ++y)
        for (int x = 0; x < list.width(); ++x)
            boxPixels += list.pixel(x, y) == box ? 1 : 0;
    EXPECT_GT(boxPixels, 100) << "the list shows the thumbnail without its box";
    EXPECT_EQ(m_steps->thumbnails().loads(), 1);

    // A restart.
    model().flushPendingSaves();
    m_list.reset();
    m_steps.reset();
    dropModel();
    model().loadAtLaunch();
    ASSERT_TRUE(model().recordingWithID(recording.id));
    open(stored(recording.id));
    EXPECT_EQ(colourAt(thumbnail(), 0.7, 0.5), box);

    model().updateRecording(recording.id, [&](Recording &r) { r.clearRedactions(step); });
    EXPECT_EQ(colourAt(thumbnail(), 0.7, 0.5), picture);
}

} // namespace
} // namespace tavelrow::testing
