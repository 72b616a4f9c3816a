#pragma once

#include "Tavelrow/engine/Pane.h"
#include "TavelrowKit/Recording.h"

#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QSplitter;
class QVBoxLayout;

namespace tavelrow {

class AppModel;
class NoticeBar;
class Sidebar;

// The content of the main window: the sidebar (record button, recordings,
// Setup and How to Use) beside the detail column, which shows the page the
// model's pane names with the notice bar under it. Also asks before a
// recording is deleted.
class MainView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumSidebarWidth = 220;
    static constexpr int initialSidebarWidth = 250;

    explicit MainView(AppModel &model, QWidget *parent = nullptr);

    // What choosing a sidebar row does: shows the pane, and for a recording
    // selects its first step (none when it has none). Setup and How to Use
    // keep the selected step.
    void selectPane(const std::optional<Pane> &value);

    // Gives the keyboard focus to the shown page: the step list of an
    // editor (its title when it has no steps), the scrolling Setup or How
    // to Use page.
    void focusPage();
    QWidget *pageFocusTarget() const;

    // How much taller the detail column would have to be to show the whole
    // Setup or How to Use page; 0 for other pages, which fit any height.
    int pageHiddenHeight() const;

    // Asks whether to delete the recording; deletes it if the user agrees.
    void confirmDeletion(const Recording &recording);
    // The recording whose deletion awaits an answer, and the open question.
    const std::optional<Recording> &confirmDelete() const { return m_confirmDelete; }
    QMessageBox *deleteDialog() const { return m_deleteDialog; }

    Sidebar *sidebar() const { return m_sidebar; }
    QSplitter *splitter() const { return m_splitter; }
    QWidget *detailColumn() const { return m_detail; }
    // The widget filling the detail column above the notice bar.
    QWidget *page() const { return m_page; }
    NoticeBar *noticeBar() const { return m_noticeBar; }

private:
    // What the detail column shows; a new page is made only when it changes.
    struct Shown {
        enum class Kind { editor, emptyEditor, setup, help };
        Kind kind = Kind::setup;
        QUuid recordingID;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    Shown shownNow() const;
    void refreshPage();
    QWidget *makePage(const Shown &shown);
    // Deletes a page taken off the column, once nothing of its own runs.
    void retire(QWidget *page);
    void deleteDialogClosed();

    AppModel &m_model;
    QSplitter *m_splitter;
    Sidebar *m_sidebar;
    QWidget *m_detail;
    QVBoxLayout *m_detailLayout;
    QWidget *m_page = nullptr;
    std::optional<Shown> m_shown;
    NoticeBar *m_noticeBar;
    std::optional<Recording> m_confirmDelete;
    QPointer<QMessageBox> m_deleteDialog;
    // Set while the pane changes because the user chose a sidebar row.
    bool m_choosingInSidebar = false;
};

} // namespace tavelrow
