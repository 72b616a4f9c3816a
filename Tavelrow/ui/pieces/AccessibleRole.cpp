#include "Tavelrow/ui/pieces/AccessibleRole.h"

namespace tavelrow::AccessibleRole {

int RoleAccessible::childCount() const
{
    return m_parts == leaf ? 0 : QAccessibleWidget::childCount();
}

QAccessibleInterface *RoleAccessible::child(int index) const
{
    return m_parts == leaf ? nullptr : QAccessibleWidget::child(index);
}

int RoleAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return m_parts == leaf ? -1 : QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface *RoleAccessible::childAt(int x, int y) const
{
    return m_parts == leaf ? nullptr : QAccessibleWidget::childAt(x, y);
}

} // namespace tavelrow::AccessibleRole
