#pragma once

#include <QStyledItemDelegate>

namespace tavelrow {

// Paints the sidebar's rows: headings, "None yet", recording rows and the
// Setup / How to Use items with their symbol and badge.
class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace tavelrow
