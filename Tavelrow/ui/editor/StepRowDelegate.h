#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace tavelrow {

// Paints one row of the step list: the number on a tinted circle, then the
// caption (at most three lines), the thumbnail or the "Typed text" label,
// and the "Note" label. Reads everything from StepListModel's roles.
class StepRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Rows are as wide as `view`'s viewport.
    explicit StepRowDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The caption as drawn in `width`: up to three lines, the last one cut
    // with an ellipsis when the text goes on.
    static QStringList captionLines(const QString &caption, const QFont &font, int width);

private:
    struct Layout;
    Layout layout(const QModelIndex &index, int width, const QSize &thumbnail) const;
    // The thumbnail size that the row's height is worked out with.
    QSize assumedThumbnail(const QModelIndex &index) const;

    QAbstractItemView *m_view;
};

} // namespace tavelrow
