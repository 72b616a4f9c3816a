#include "Tavelrow/ui/window/SidebarAccessible.h"

#include "Tavelrow/ui/window/SidebarModel.h"

#include <QItemSelectionModel>
#include <QListView>

namespace tavelrow::SidebarAccessible {

namespace {

// Set on the lists read this way.
constexpr char marker[] = "tavelrowSidebarList";

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *list = qobject_cast<QListView *>(object);
    if (!list || !list->property(marker).toBool())
        return nullptr;
    return new List(list);
}

} // namespace

void install(QListView *list)
{
    list->setProperty(marker, true);
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

List::List(QListView *list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

List::~List()
{
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

QListView *List::list() const
{
    return static_cast<QListView *>(widget());
}

int List::childCount() const
{
    return list()->model() ? list()->model()->rowCount() : 0;
}

QAccessibleInterface *List::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto known = m_rows.constFind(index); known != m_rows.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto *row = new Row(list(), index);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int List::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key() < childCount() ? it.key() : -1;
    }
    return -1;
}

QAccessibleInterface *List::childAt(int x, int y) const
{
    const QPoint inViewport = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = list()->indexAt(inViewport);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *List::focusChild() const
{
    if (!list()->hasFocus())
        return nullptr;
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
}

Row::Row(QListView *list, int row)
    : m_list(list)
    , m_row(row)
{
}

bool Row::isValid() const
{
    return m_list && m_list->model() && m_row < m_list->model()->rowCount();
}

QWindow *Row::window() const
{
    return m_list->window()->windowHandle();
}

QAccessibleInterface *Row::parent() const
{
    return QAccessible::queryAccessibleInterface(m_list);
}

QString Row::text(QAccessible::Text kind) const
{
    if (!isValid())
        return {};
    const QModelIndex index = m_list->model()->index(m_row, 0);
    switch (kind) {
    case QAccessible::Name:
        return index.data(Qt::AccessibleTextRole).toString();
    case QAccessible::Description:
        return index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect Row::rect() const
{
    if (!isValid())
        return {};
    const QRect place = m_list->visualRect(m_list->model()->index(m_row, 0));
    return QRect(m_list->viewport()->mapToGlobal(place.topLeft()), place.size());
}

QAccessible::Role Row::role() const
{
    if (!isValid())
        return QAccessible::ListItem;
    const QModelIndex index = m_list->model()->index(m_row, 0);
    const auto kind = SidebarModel::Kind(index.data(SidebarModel::KindRole).toInt());
    return kind == SidebarModel::Kind::header ? QAccessible::Heading : QAccessible::ListItem;
}

bool Row::selectable() const
{
    return isValid()
        && (m_list->model()->flags(m_list->model()->index(m_row, 0)) & Qt::ItemIsSelectable);
}

QAccessible::State Row::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QModelIndex index = m_list->model()->index(m_row, 0);
    if (!m_list->isVisible())
        state.invisible = true;
    else if (!m_list->viewport()->rect().intersects(m_list->visualRect(index)))
        state.offscreen = true;
    if (selectable()) {
        state.selectable = true;
        state.focusable = true;
        state.selected = m_list->selectionModel() && m_list->selectionModel()->isSelected(index);
        state.focused = m_list->hasFocus() && m_list->currentIndex() == index;
    }
    return state;
}

void *Row::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList Row::actionNames() const
{
    return selectable() ? QStringList{pressAction()} : QStringList();
}

void Row::doAction(const QString &name)
{
    if (name != pressAction() || !selectable() || !m_list->selectionModel())
        return;
    m_list->selectionModel()->setCurrentIndex(m_list->model()->index(m_row, 0),
                                              QItemSelectionModel::ClearAndSelect);
}

} // namespace tavelrow::SidebarAccessible
