#pragma once

// What a painted widget of our own is to assistive technologies. A plain
// QWidget reads as a panel ("filler" over AT-SPI) that screen readers skip
// or announce without meaning; a chip, a key cap or a clamped text is a
// label, and a row made of a symbol and texts is one label, not the label
// and its parts again.
//
//   AccessibleRole::install<Chip, QAccessible::StaticText, AccessibleRole::leaf>();
//
// The widget's accessible name and description stay what setAccessibleName
// and setAccessibleDescription say.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace tavelrow::AccessibleRole {

// Whether the widget's children are elements of their own (container) or
// are read only through the widget's own name (leaf).
enum Parts { container, leaf };

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget *widget, QAccessible::Role role, Parts parts)
        : QAccessibleWidget(widget, role)
        , m_parts(parts)
    {
    }

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    Parts m_parts;
};

// Makes every widget of class Widget read with this role. Call it in the
// widget's constructor: only the first call installs anything.
template <typename Widget, QAccessible::Role role, Parts parts>
void install()
{
    struct Factory {
        static QAccessibleInterface *make(const QString &className, QObject *object)
        {
            if (!object || !object->isWidgetType()
                || className != QLatin1String(Widget::staticMetaObject.className()))
                return nullptr;
            return new RoleAccessible(static_cast<QWidget *>(object), role, parts);
        }
    };
    static const bool installed = (QAccessible::installFactory(&Factory::make), true);
    Q_UNUSED(installed);
}

} // namespace tavelrow::AccessibleRole
