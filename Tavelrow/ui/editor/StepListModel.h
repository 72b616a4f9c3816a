#pragma once

#include "Tavelrow/ui/editor/ThumbnailCache.h"
#include "TavelrowKit/Step.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace tavelrow {

class AppModel;

// The steps of one recording as a list for a view: one row per step, in the
// recording's order. It follows the application model's changes and never
// changes its rows by itself: a drop asks the application model to move the
// steps, and the rows move when the changed recording comes back.
class StepListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        StepIDRole = Qt::UserRole + 1,
        // 1-based position.
        NumberRole,
        CaptionRole,
        // int(StepKind).
        KindRole,
        NoteRole,
        // QImage: the scaled picture, made (and the full picture read) on
        // first use; invalid when the step has none. A large picture's comes
        // a moment later: invalid until then, and the row is told when it
        // is there.
        ThumbnailRole,
        // QSize of the thumbnail when it is known without reading anything:
        // an empty size for a step known to have none, invalid when not yet
        // known.
        ThumbnailSizeRole,
        // Whether the step names a picture file at all.
        HasPictureRole,
    };

    // The MIME type of dragged rows.
    static const QString mimeType;

    StepListModel(AppModel &model, const QUuid &recordingID, QObject *parent = nullptr);

    const QUuid &recordingID() const { return m_recordingID; }
    const QList<Step> &steps() const { return m_steps; }
    QModelIndex indexOfStep(const QUuid &stepID) const;
    std::optional<QUuid> stepIDAt(int row) const;

    // Asks the application model to move the steps at these rows to a
    // position between rows (0 = before the first, rowCount() = after the
    // last), as a list reports a drop.
    void moveRows(const QSet<qsizetype> &rows, qsizetype destination);

    // True while the rows change to follow the application model; a view
    // must not take its selection changes then for the user's.
    bool isFollowingModel() const { return m_following; }

    ThumbnailCache &thumbnails() { return m_thumbnails; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // Hands the move to the application model and reports false, so the
    // view removes nothing itself.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The rows a drag of ours carries, when it comes from this recording.
    std::optional<QSet<qsizetype>> draggedRows(const QMimeData *data) const;

private:
    void follow();
    // A thumbnail made apart is there, or its picture could not be read.
    void thumbnailDone(const QString &name, bool made);

    AppModel &m_model;
    QUuid m_recordingID;
    QList<Step> m_steps;
    bool m_following = false;
    mutable ThumbnailCache m_thumbnails;
    // Pictures that could not be read since the recording last changed.
    mutable QSet<QString> m_unreadable;
};

} // namespace tavelrow
