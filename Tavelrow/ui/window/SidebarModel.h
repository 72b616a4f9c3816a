#pragma once

#include "Tavelrow/engine/Pane.h"
#include "Tavelrow/ui/window/RecordingRow.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

namespace tavelrow {

class AppModel;

// The sidebar's rows as a flat list: the "Recordings" heading, one row per
// recording (or "None yet"), the "Tavelrow" heading, then Setup and How to
// Use. Only recording, Setup and How to Use rows can be selected; each
// stands for a Pane.
//
// Built from the application model on request only (rebuild); it never
// writes to the model.
class SidebarModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Kind { header, placeholder, recording, setup, help };

    enum Role {
        KindRole = Qt::UserRole + 1,
        // The step count and date line of a recording row.
        DetailRole,
        // True on the row of the recording being recorded.
        LiveRole,
        // The number drawn on the row's badge; 0 draws none.
        BadgeRole,
        // The name of the row's symbol, for Setup and How to Use.
        SymbolRole,
    };

    struct Row {
        Kind kind = Kind::header;
        // Headings, "None yet", "Setup" and "How to Use".
        QString text;
        // Recording rows only.
        std::optional<RecordingRow> recording;
        int badge = 0;

        std::optional<Pane> pane() const;
        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit SidebarModel(const AppModel &model, QObject *parent = nullptr);

    // The rows the model's state calls for now.
    static QList<Row> rowsFor(const AppModel &model);

    // Takes the model's current state. Rows that stay in place are updated
    // in place (dataChanged); any other change resets the list.
    void rebuild();

    const QList<Row> &rows() const { return m_rows; }
    std::optional<Pane> paneAt(int row) const;
    // The row that stands for the pane; -1 when none does.
    int rowOf(const std::optional<Pane> &pane) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const AppModel &m_model;
    QList<Row> m_rows;
};

} // namespace tavelrow
