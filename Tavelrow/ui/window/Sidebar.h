#pragma once

#include "Tavelrow/engine/Pane.h"
#include "TavelrowKit/Recording.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <optional>

class QListView;
class QMenu;

namespace tavelrow {

class AppModel;
class RecordButton;
class SidebarModel;

// The main window's left column: the record button over the list of
// recordings and the Setup and How to Use items. The list's selection shows
// the model's pane; a selection the user makes is reported through
// paneSelected, never written by the list itself, so the list can be rebuilt
// from the model at any time without writing anything back.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    explicit Sidebar(AppModel &model, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    SidebarModel *rows() const { return m_rows; }
    RecordButton *recordButton() const { return m_recordButton; }

    // The context menu of a row, owned by the caller; null for rows that
    // have none (all but recording rows).
    QMenu *contextMenuFor(int row, QWidget *parent = nullptr);

signals:
    // The user chose a row.
    void paneSelected(const std::optional<tavelrow::Pane> &pane);
    // The user chose "Delete Recording…" on a row.
    void deleteRequested(const tavelrow::Recording &recording);

public:
    // The sidebar's background: the window colour shaded a little towards
    // the text colour, so it stands apart in light and dark palettes alike.
    static QColor background(const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Takes the rows and the selection from the model.
    void refresh();
    void applySelection();
    void selectionChangedByView();

    AppModel &m_model;
    RecordButton *m_recordButton;
    QListView *m_list;
    SidebarModel *m_rows;
    // Set while the list is brought in line with the model: what the view
    // reports meanwhile is not the user's doing.
    bool m_applying = false;
};

} // namespace tavelrow
