#include "Tavelrow/ui/window/Sidebar.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/window/RecordButton.h"
#include "Tavelrow/ui/window/SidebarAccessible.h"
#include "Tavelrow/ui/window/SidebarDelegate.h"
#include "Tavelrow/ui/window/SidebarModel.h"

#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace tavelrow {

namespace {

constexpr int buttonPadding = 10;

// Arrow keys step over the headings and "None yet", which cannot be chosen.
class SidebarList : public QListView {
public:
    using QListView::QListView;

protected:
    // A recording's title takes one line or two depending on the width, but
    // a list flowing top to bottom places its rows again only when its
    // height changes: after a change of width alone (the sidebar dragged,
    // or the scroll bar of the first placing gone) each row would be drawn
    // at its new height where the old one had been placed.
    void resizeEvent(QResizeEvent *event) override
    {
        QListView::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            scheduleDelayedItemsLayout();
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex from = currentIndex();
        QModelIndex next = QListView::moveCursor(action, modifiers);
        const int step = next.row() < from.row() ? -1 : 1;
        while (next.isValid() && !(model()->flags(next) & Qt::ItemIsSelectable))
            next = model()->index(next.row() + step, 0);
        return next.isValid() ? next : from;
    }
};

} // namespace

Sidebar::Sidebar(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_recordButton(new RecordButton(model, this))
    , m_list(new SidebarList(this))
    , m_rows(new SidebarModel(model, this))
{
    // Before anything could ask for the list's accessible interface.
    SidebarAccessible::install(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *buttonBox = new QVBoxLayout;
    buttonBox->setContentsMargins(buttonPadding, buttonPadding, buttonPadding, buttonPadding);
    buttonBox->addWidget(m_recordButton);
    layout->addLayout(buttonBox);
    layout->addWidget(m_list, 1);

    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setAccessibleName(QStringLiteral("Sidebar"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new SidebarDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list sits on the sidebar's own background.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Sidebar::selectionChangedByView);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid())
            return;
        QMenu *menu = contextMenuFor(index.row(), this);
        if (!menu)
            return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(pos));
    });

    connect(&m_model, &AppModel::recordingsChanged, this, &Sidebar::refresh);
    connect(&m_model, &AppModel::liveIDChanged, this, &Sidebar::refresh);
    connect(&m_model, &AppModel::accessibilityChanged, this, &Sidebar::refresh);
    connect(&m_model, &AppModel::screenRecordingChanged, this, &Sidebar::refresh);
    connect(&m_model, &AppModel::paneChanged, this, &Sidebar::applySelection);
    applySelection();
}

QMenu *Sidebar::contextMenuFor(int row, QWidget *parent)
{
    if (row < 0 || row >= m_rows->rows().size())
        return nullptr;
    const SidebarModel::Row &item = m_rows->rows()[row];
    if (!item.recording)
        return nullptr;
    auto *menu = new QMenu(parent);
    QAction *remove = menu->addAction(QStringLiteral("Delete Recording…"));
    remove->setEnabled(!item.recording->live);
    const Recording recording = item.recording->recording;
    connect(remove, &QAction::triggered, this,
            [this, recording] { emit deleteRequested(recording); });
    return menu;
}

QColor Sidebar::background(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    constexpr float share = 0.05f;
    return QColor::fromRgbF(window.redF() + (text.redF() - window.redF()) * share,
                            window.greenF() + (text.greenF() - window.greenF()) * share,
                            window.blueF() + (text.blueF() - window.blueF()) * share);
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), background(palette()));
}

void Sidebar::refresh()
{
    QScopedValueRollback guard(m_applying, true);
    m_rows->rebuild();
    applySelection();
}

void Sidebar::applySelection()
{
    QScopedValueRollback guard(m_applying, true);
    QItemSelectionModel *selection = m_list->selectionModel();
    const int row = m_rows->rowOf(m_model.pane());
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_rows->index(row);
    if (!selection->isSelected(index) || selection->currentIndex() != index)
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

void Sidebar::selectionChangedByView()
{
    if (m_applying)
        return;
    const QModelIndexList chosen = m_list->selectionModel()->selectedIndexes();
    const std::optional<Pane> pane =
        chosen.isEmpty() ? std::nullopt : m_rows->paneAt(chosen.first().row());
    if (!pane) {
        // Emptied by a click beside the rows or a Ctrl+click: the page stays,
        // and so does its row.
        applySelection();
        return;
    }
    emit paneSelected(pane);
}

} // namespace tavelrow
