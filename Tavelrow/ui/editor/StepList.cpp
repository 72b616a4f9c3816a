#include "Tavelrow/ui/editor/StepList.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/editor/EditorTexts.h"
#include "Tavelrow/ui/editor/StepListModel.h"
#include "Tavelrow/ui/editor/StepRowDelegate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>

namespace tavelrow {

StepList::StepList(AppModel &model, StepListModel *steps, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_steps(steps)
{
    setModel(steps);
    setItemDelegate(new StepRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    // Rows are dragged to a place between other rows; the drop goes to the
    // application model (StepListModel::dropMimeData) and the view moves
    // nothing itself.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setAccessibleName(QStringLiteral("Steps"));

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &StepList::userSelectionChanged);
    connect(&m_model, &AppModel::selectedStepChanged, this, &StepList::showSelection);
    connect(steps, &QAbstractItemModel::modelReset, this, &StepList::showSelection);
    connect(steps, &QAbstractItemModel::layoutChanged, this, &StepList::showSelection);
    connect(steps, &QAbstractItemModel::rowsInserted, this, &StepList::showSelection);
    showSelection();
}

void StepList::showSelection()
{
    QScopedValueRollback guard(m_showingSelection, true);
    const std::optional<QUuid> &selected = m_model.selectedStep();
    const QModelIndex index = selected ? m_steps->indexOfStep(*selected) : QModelIndex();
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    if (!selectionModel()->isSelected(index) || selectionModel()->selectedIndexes().size() != 1)
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    if (selectionModel()->currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Before the list has its size, scrolling would go by a wrong height;
    // showEvent scrolls then.
    if (isVisible())
        scrollTo(index, QAbstractItemView::EnsureVisible);
}

void StepList::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        // Once the rows are laid out at the list's real size.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (currentIndex().isValid())
                    scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
            },
            Qt::QueuedConnection);
    }
}

void StepList::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    m_steps->thumbnails().dropWaiting();
}

void StepList::userSelectionChanged()
{
    // Changes made while the rows follow the model or while the model's
    // selection is being shown are not the user's.
    if (m_showingSelection || m_steps->isFollowingModel())
        return;
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        m_model.setSelectedStep(std::nullopt);
    else
        m_model.setSelectedStep(m_steps->stepIDAt(rows.first().row()));
}

void StepList::moveStep(const QUuid &stepID, int delta)
{
    AppModel &model = m_model;
    const Clock clock = [&model] { return model.now(); };
    m_model.updateRecording(m_steps->recordingID(), [&](Recording &recording) {
        recording.moveStep(stepID, delta, clock);
    });
}

void StepList::deleteStep(const QUuid &stepID)
{
    m_model.deleteSteps({stepID}, m_steps->recordingID());
}

void StepList::deleteSelected()
{
    if (const std::optional<QUuid> &selected = m_model.selectedStep())
        m_model.deleteSteps({*selected}, m_steps->recordingID());
}

QMenu *StepList::makeContextMenu(int row, QWidget *parent)
{
    const std::optional<QUuid> stepID = m_steps->stepIDAt(row);
    if (!stepID)
        return nullptr;
    const QUuid id = *stepID;
    auto *menu = new QMenu(parent);
    QAction *up =
        menu->addAction(QStringLiteral("Move Up"), this, [this, id] { moveStep(id, -1); });
    up->setEnabled(EditorTexts::canMoveUp(row));
    QAction *down =
        menu->addAction(QStringLiteral("Move Down"), this, [this, id] { moveStep(id, +1); });
    down->setEnabled(EditorTexts::canMoveDown(row, m_steps->rowCount()));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete Step"), this, [this, id] { deleteStep(id); });
    return menu;
}

void StepList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu *menu = makeContextMenu(index.row(), this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void StepList::startDrag(Qt::DropActions supportedActions)
{
    m_dragging = true;
    QListView::startDrag(supportedActions);
    m_dragging = false;
    emit dragEnded();
}

void StepList::keyPressEvent(QKeyEvent *event)
{
    // Only the plain Delete and Backspace keys: the platform's standard
    // Delete binding also takes Ctrl+D, which must not delete anything.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && modifiers == Qt::NoModifier) {
        deleteSelected();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace tavelrow
