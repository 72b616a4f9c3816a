#include "Tavelrow/ui/editor/StepListModel.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/editor/EditorTexts.h"

#include <QImage>
#include <QMimeData>
#include <QStringList>

#include <algorithm>

namespace tavelrow {

namespace {

// The largest thumbnail: at most 84 high, and no wider than the text column
// of a row in the step list.
constexpr QSize thumbnailBound(260, 84);

QList<QUuid> idsOf(const QList<Step> &steps)
{
    QList<QUuid> ids;
    ids.reserve(steps.size());
    for (const Step &step : steps)
        ids.append(step.id);
    return ids;
}

} // namespace

const QString StepListModel::mimeType = QStringLiteral("application/x-tavelrow-step-rows");

StepListModel::StepListModel(AppModel &model, const QUuid &recordingID, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
    , m_recordingID(recordingID)
    , m_thumbnails(
          // Read for the thumbnail and dropped once it is made: the model's
          // picture cache is for the step shown in full.
          [&model, recordingID](const Step &step) { return model.readImage(step, recordingID); },
          thumbnailBound)
{
    if (const std::optional<Recording> recording = m_model.recordingWithID(m_recordingID))
        m_steps = recording->steps;
    connect(&m_model, &AppModel::recordingsChanged, this, &StepListModel::follow);
    // A large picture's thumbnail comes a moment later, so that painting the
    // list never waits on it.
    m_thumbnails.makeLargeApart(
        [&model, recordingID](const Step &step) -> PictureQueue::Job {
            if (model.isQuickImage(step, recordingID))
                return {};
            // The picture the step detail holds is only scaled.
            if (std::optional<QImage> kept = model.keptImage(step, recordingID))
                return [kept] { return kept; };
            return model.imageReader(step, recordingID);
        },
        [this](const QString &name, bool made) { thumbnailDone(name, made); }, this);
}

void StepListModel::thumbnailDone(const QString &name, bool made)
{
    if (!made)
        m_unreadable.insert(name);
    for (qsizetype row = 0; row < m_steps.size(); ++row) {
        if (m_steps[row].image == name) {
            const QModelIndex at = index(int(row));
            emit dataChanged(at, at, {ThumbnailRole, ThumbnailSizeRole});
        }
    }
}

QModelIndex StepListModel::indexOfStep(const QUuid &stepID) const
{
    for (qsizetype row = 0; row < m_steps.size(); ++row) {
        if (m_steps[row].id == stepID)
            return index(int(row));
    }
    return {};
}

std::optional<QUuid> StepListModel::stepIDAt(int row) const
{
    if (row < 0 || row >= m_steps.size())
        return std::nullopt;
    return m_steps[row].id;
}

void StepListModel::moveRows(const QSet<qsizetype> &rows, qsizetype destination)
{
    AppModel &model = m_model;
    const Clock clock = [&model] { return model.now(); };
    m_model.updateRecording(m_recordingID, [&](Recording &recording) {
        recording.moveSteps(rows, destination, clock);
    });
}

void StepListModel::follow()
{
    const std::optional<Recording> recording = m_model.recordingWithID(m_recordingID);
    const QList<Step> next = recording ? recording->steps : QList<Step>();
    if (next == m_steps)
        return;
    m_unreadable.clear();
    m_following = true;
    const QList<QUuid> oldIDs = idsOf(m_steps);
    const QList<QUuid> newIDs = idsOf(next);
    const auto changedRows = [&](qsizetype count) {
        for (qsizetype row = 0; row < count; ++row) {
            if (m_steps[row] != next[row]) {
                m_steps[row] = next[row];
                emit dataChanged(index(int(row)), index(int(row)));
            }
        }
    };

    if (newIDs == oldIDs) {
        changedRows(next.size());
    } else if (newIDs.size() > oldIDs.size() && newIDs.mid(0, oldIDs.size()) == oldIDs) {
        // Steps arriving at the end while recording: the rows above stay.
        changedRows(m_steps.size());
        beginInsertRows(QModelIndex(), int(m_steps.size()), int(next.size() - 1));
        m_steps = next;
        endInsertRows();
    } else if (newIDs.size() == oldIDs.size()
               && QSet<QUuid>(newIDs.begin(), newIDs.end())
                   == QSet<QUuid>(oldIDs.begin(), oldIDs.end())) {
        // Reordered: rows keep their selection and the list its scrolling.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &old : before) {
            const qsizetype row = old.isValid() ? newIDs.indexOf(oldIDs.value(old.row())) : -1;
            after.append(row >= 0 ? index(int(row)) : QModelIndex());
        }
        m_steps = next;
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        // Numbers follow the positions.
        if (!m_steps.isEmpty())
            emit dataChanged(index(0), index(int(m_steps.size() - 1)));
    } else {
        beginResetModel();
        m_steps = next;
        endResetModel();
    }
    m_following = false;
}

int StepListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_steps.size());
}

QVariant StepListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_steps.size())
        return {};
    const Step &step = m_steps[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case CaptionRole:
        return step.caption;
    case Qt::AccessibleTextRole:
        return EditorTexts::rowAccessibleName(index.row() + 1, step);
    case StepIDRole:
        return step.id;
    case NumberRole:
        return index.row() + 1;
    case KindRole:
        return int(step.kind);
    case NoteRole:
        return step.note;
    case HasPictureRole:
        return step.image.has_value();
    case ThumbnailSizeRole: {
        if (!step.image || m_unreadable.contains(*step.image))
            return QSize();
        if (const std::optional<QSize> size = m_thumbnails.knownSize(step))
            return *size;
        return {};
    }
    case ThumbnailRole: {
        if (!step.image || m_unreadable.contains(*step.image))
            return {};
        if (const std::optional<QImage> thumbnail = m_thumbnails.thumbnail(step))
            return *thumbnail;
        if (!m_thumbnails.isPending(step))
            m_unreadable.insert(*step.image);
        return {};
    }
    default:
        return {};
    }
}

Qt::ItemFlags StepListModel::flags(const QModelIndex &index) const
{
    // Rows take no drops on themselves: a drop always lands between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> StepListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(StepIDRole, "stepID");
    names.insert(NumberRole, "number");
    names.insert(CaptionRole, "caption");
    names.insert(KindRole, "kind");
    names.insert(NoteRole, "note");
    names.insert(ThumbnailRole, "thumbnail");
    return names;
}

Qt::DropActions StepListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions StepListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

QStringList StepListModel::mimeTypes() const
{
    return {mimeType};
}

QMimeData *StepListModel::mimeData(const QModelIndexList &indexes) const
{
    // The recording's id, then the dragged rows.
    QStringList parts{m_recordingID.toString(QUuid::WithoutBraces)};
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.model() == this)
            parts.append(QString::number(index.row()));
    }
    auto *data = new QMimeData;
    data->setData(mimeType, parts.join(QLatin1Char(' ')).toLatin1());
    return data;
}

std::optional<QSet<qsizetype>> StepListModel::draggedRows(const QMimeData *data) const
{
    if (!data || !data->hasFormat(mimeType))
        return std::nullopt;
    const QStringList parts =
        QString::fromLatin1(data->data(mimeType)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || QUuid::fromString(parts.first()) != m_recordingID)
        return std::nullopt;
    QSet<qsizetype> rows;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool ok = false;
        const qsizetype row = parts[i].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        rows.insert(row);
    }
    return rows;
}

bool StepListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                    const QModelIndex &) const
{
    return action == Qt::MoveAction && draggedRows(data).has_value();
}

bool StepListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                 const QModelIndex &parent)
{
    if (action != Qt::MoveAction)
        return false;
    const std::optional<QSet<qsizetype>> rows = draggedRows(data);
    if (!rows)
        return false;
    // A drop on a row (never offered, rows take no drops) counts as above it;
    // a drop on the empty part of the list, as after the last row.
    qsizetype destination = row;
    if (destination < 0)
        destination = parent.isValid() ? parent.row() : m_steps.size();
    moveRows(*rows, destination);
    return false;
}

} // namespace tavelrow
