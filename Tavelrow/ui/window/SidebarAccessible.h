#pragma once

// The sidebar list as assistive technologies read it: a list whose section
// titles ("Recordings", "Tavelrow") are headings, not items one could
// choose, and whose other rows are list items that say whether they are
// chosen and have the keyboard's focus. A plain list view would make every
// row, headings included, a list item.
//
// Row n of the model is child n, the numbering the list view's own focus
// and selection events use.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class QListView;

namespace tavelrow::SidebarAccessible {

// Reads the given list this way from now on (its accessible interface is
// made on first use; call this before).
void install(QListView *list);

class List : public QAccessibleWidget {
public:
    explicit List(QListView *list);
    ~List() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QListView *list() const;

private:
    // The rows' interfaces, made on first use and kept for the list's life,
    // so that a row keeps its identity between two questions.
    mutable QHash<int, QAccessible::Id> m_rows;
};

class Row : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    Row(QListView *list, int row);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // Choosing a row, as a click does.
    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    int row() const { return m_row; }

private:
    bool selectable() const;

    QListView *m_list;
    int m_row;
};

} // namespace tavelrow::SidebarAccessible
