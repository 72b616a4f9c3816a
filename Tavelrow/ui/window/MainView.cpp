#include "Tavelrow/ui/window/MainView.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/EmptyEditor.h"
#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/pages/HelpPage.h"
#include "Tavelrow/ui/pages/PageScroller.h"
#include "Tavelrow/ui/pages/SetupPage.h"
#include "Tavelrow/ui/window/DeleteConfirmation.h"
#include "Tavelrow/ui/window/NoticeBar.h"
#include "Tavelrow/ui/window/Sidebar.h"

#include <QListView>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

namespace tavelrow {

MainView::MainView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new Sidebar(model))
    , m_detail(new QWidget)
    , m_detailLayout(new QVBoxLayout(m_detail))
    , m_noticeBar(new NoticeBar(model))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_sidebar->setMinimumWidth(minimumSidebarWidth);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));

    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);
    m_detailLayout->addWidget(m_noticeBar);

    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_detail);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({initialSidebarWidth, 1000});

    connect(m_sidebar, &Sidebar::paneSelected, this, [this](const std::optional<Pane> &pane) {
        QScopedValueRollback choosing(m_choosingInSidebar, true);
        selectPane(pane);
    });
    connect(m_sidebar, &Sidebar::deleteRequested, this, &MainView::confirmDeletion);
    connect(&m_model, &AppModel::paneChanged, this, &MainView::refreshPage);
    connect(&m_model, &AppModel::recordingsChanged, this, &MainView::refreshPage);
    refreshPage();
}

void MainView::selectPane(const std::optional<Pane> &value)
{
    m_model.setPane(value);
    if (!value || !value->isRecording())
        return;
    const std::optional<Recording> recording = m_model.recordingWithID(value->recordingID);
    if (recording && !recording->steps.isEmpty())
        m_model.setSelectedStep(recording->steps.first().id);
    else
        m_model.setSelectedStep(std::nullopt);
}

MainView::Shown MainView::shownNow() const
{
    const std::optional<Pane> &pane = m_model.pane();
    if (!pane)
        return {Shown::Kind::setup, {}};
    switch (pane->kind) {
    case Pane::Kind::recording:
        if (m_model.indexOfRecording(pane->recordingID))
            return {Shown::Kind::editor, pane->recordingID};
        return {Shown::Kind::emptyEditor, pane->recordingID};
    case Pane::Kind::setup:
        return {Shown::Kind::setup, {}};
    case Pane::Kind::help:
        return {Shown::Kind::help, {}};
    }
    return {Shown::Kind::setup, {}};
}

void MainView::refreshPage()
{
    const Shown shown = shownNow();
    if (m_shown == shown)
        return;
    m_shown = shown;
    QWidget *old = m_page;
    m_page = makePage(shown);
    m_detailLayout->insertWidget(0, m_page, 1);
    // A page the user chose in the sidebar leaves the focus there, and so
    // does one the record button brought. Any other new page (a command, a
    // menu, the program, a recording started from the shortcut or the tray)
    // takes it, also from the sidebar's list: after such a recording stops,
    // the keys act on its steps. The page takes it before the old page goes,
    // so the focus never passes through the record button.
    QWidget *focus = window()->focusWidget();
    const QWidget *list = m_sidebar->list();
    const bool onList = focus && (focus == list || list->isAncestorOf(focus));
    const bool keep = focus && m_sidebar->isAncestorOf(focus) && (m_choosingInSidebar || !onList);
    if (!keep)
        focusPage();
    if (old) {
        m_detailLayout->removeWidget(old);
        old->hide();
        retire(old);
    }
}

void MainView::retire(QWidget *page)
{
    // A step drag runs an event loop inside the list's own code, and a
    // command may come meanwhile: the list goes once that code is over.
    if (auto *editor = qobject_cast<EditorView *>(page);
        editor && editor->stepList()->isDragging()) {
        connect(editor->stepList(), &StepList::dragEnded, editor, &QObject::deleteLater);
        return;
    }
    page->deleteLater();
}

QWidget *MainView::pageFocusTarget() const
{
    if (auto *editor = qobject_cast<EditorView *>(m_page))
        return editor->focusTarget();
    if (qobject_cast<PageScroller *>(m_page))
        return m_page;
    // Nothing to focus on the page: the recording's row is the nearest.
    return m_sidebar->list();
}

int MainView::pageHiddenHeight() const
{
    if (const auto *scroller = qobject_cast<const PageScroller *>(m_page))
        return scroller->hiddenHeight();
    return 0;
}

void MainView::focusPage()
{
    if (auto *editor = qobject_cast<EditorView *>(m_page)) {
        editor->placeFocus();
        return;
    }
    pageFocusTarget()->setFocus(Qt::OtherFocusReason);
}

QWidget *MainView::makePage(const Shown &shown)
{
    switch (shown.kind) {
    case Shown::Kind::editor:
        return new EditorView(m_model, shown.recordingID);
    case Shown::Kind::emptyEditor:
        return new EmptyEditor;
    case Shown::Kind::setup:
        return new PageScroller(new SetupPage(m_model), QStringLiteral("Setup"));
    case Shown::Kind::help:
        return new PageScroller(new HelpPage(m_model), QStringLiteral("How to Use"));
    }
    return new EmptyEditor;
}

void MainView::confirmDeletion(const Recording &recording)
{
    if (m_deleteDialog) {
        // One question at a time: a new one replaces an open one.
        m_deleteDialog->disconnect(this);
        m_deleteDialog->close();
        m_deleteDialog->deleteLater();
    }
    m_confirmDelete = recording;
    m_deleteDialog = DeleteConfirmation::make(recording, this);
    connect(m_deleteDialog, &QMessageBox::finished, this, &MainView::deleteDialogClosed);
    m_deleteDialog->open();
}

void MainView::deleteDialogClosed()
{
    QMessageBox *box = m_deleteDialog;
    const std::optional<Recording> recording = std::exchange(m_confirmDelete, std::nullopt);
    m_deleteDialog = nullptr;
    if (!box)
        return;
    box->deleteLater();
    if (recording && DeleteConfirmation::confirmed(*box))
        m_model.deleteRecording(recording->id, false);
}

} // namespace tavelrow
