#pragma once

#include <QListView>
#include <QUuid>

class QMenu;

namespace tavelrow {

class AppModel;
class StepListModel;

// The numbered steps of one recording. Its selection is the application
// model's selected step: it shows that one and writes it back only when the
// user picks a row. Drag and drop, the context menu and the Delete key go to
// the application model, never to the rows themselves.
class StepList : public QListView {
    Q_OBJECT

public:
    StepList(AppModel &model, StepListModel *steps, QWidget *parent = nullptr);

    StepListModel *steps() const { return m_steps; }

    // The row's context menu: "Move Up", "Move Down", "Delete Step".
    QMenu *makeContextMenu(int row, QWidget *parent);

    void moveStep(const QUuid &stepID, int delta);
    void deleteStep(const QUuid &stepID);
    // Deletes the selected step; nothing without one.
    void deleteSelected();

    // Whether rows are being dragged. The drag runs an event loop of its
    // own, in which the tray or the shortcut may show another page: the
    // list must outlive it.
    bool isDragging() const { return m_dragging; }

signals:
    // The drag of rows is over, dropped or not.
    void dragEnded();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A list that no longer shows reads no more thumbnails.
    void hideEvent(QHideEvent *event) override;

private:
    // Shows the application model's selected step.
    void showSelection();
    void userSelectionChanged();

    AppModel &m_model;
    StepListModel *m_steps;
    bool m_showingSelection = false;
    bool m_dragging = false;
};

} // namespace tavelrow
