#include "Tavelrow/ui/window/SidebarModel.h"

#include "Tavelrow/engine/AppModel.h"

namespace tavelrow {

namespace {

// Two row lists with the same kinds and the same recordings in the same
// places: only their texts, live marks or badges can differ.
bool sameShape(const QList<SidebarModel::Row> &a, const QList<SidebarModel::Row> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].pane() != b[i].pane())
            return false;
    }
    return true;
}

} // namespace

std::optional<Pane> SidebarModel::Row::pane() const
{
    switch (kind) {
    case Kind::recording:
        return Pane::recording(recording->recording.id);
    case Kind::setup:
        return Pane::setup();
    case Kind::help:
        return Pane::help();
    case Kind::header:
    case Kind::placeholder:
        break;
    }
    return std::nullopt;
}

SidebarModel::SidebarModel(const AppModel &model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
    , m_rows(rowsFor(model))
{
}

QList<SidebarModel::Row> SidebarModel::rowsFor(const AppModel &model)
{
    QList<Row> rows;
    rows.append({Kind::header, QStringLiteral("Recordings"), std::nullopt, 0});
    if (model.recordings().isEmpty())
        rows.append({Kind::placeholder, QStringLiteral("None yet"), std::nullopt, 0});
    for (const Recording &recording : model.recordings()) {
        const bool live = model.liveID() == recording.id;
        rows.append({Kind::recording, recording.displayTitle(), RecordingRow{recording, live}, 0});
    }
    rows.append({Kind::header, QStringLiteral("Tavelrow"), std::nullopt, 0});
    const bool setUp = model.accessibility() && model.screenRecording();
    rows.append({Kind::setup, QStringLiteral("Setup"), std::nullopt, setUp ? 0 : 1});
    rows.append({Kind::help, QStringLiteral("How to Use"), std::nullopt, 0});
    return rows;
}

void SidebarModel::rebuild()
{
    QList<Row> rows = rowsFor(m_model);
    if (rows == m_rows)
        return;
    if (!sameShape(rows, m_rows)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

std::optional<Pane> SidebarModel::paneAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row].pane();
}

int SidebarModel::rowOf(const std::optional<Pane> &pane) const
{
    if (!pane)
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].pane() == pane)
            return int(i);
    }
    return -1;
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::AccessibleTextRole:
        return row.recording ? row.recording->accessibleText() : row.text;
    case Qt::AccessibleDescriptionRole:
        if (row.badge > 0)
            return QString::number(row.badge);
        return {};
    case KindRole:
        return int(row.kind);
    case DetailRole:
        return row.recording ? row.recording->detail() : QString();
    case LiveRole:
        return row.recording && row.recording->live;
    case BadgeRole:
        return row.badge;
    case SymbolRole:
        if (row.kind == Kind::setup)
            return QStringLiteral("checklist");
        if (row.kind == Kind::help)
            return QStringLiteral("questionmark.circle");
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    if (m_rows[index.row()].pane())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Headings and "None yet" are shown, not chosen.
    return Qt::ItemIsEnabled;
}

} // namespace tavelrow
