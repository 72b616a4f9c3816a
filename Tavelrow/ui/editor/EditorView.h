#pragma once

#include "Tavelrow/ui/editor/ChipRow.h"
#include "TavelrowKit/ExportFormat.h"

#include <QStringList>
#include <QUuid>
#include <QWidget>

class QMenu;
class QPushButton;
class QStackedWidget;

namespace tavelrow {

class AppModel;
class ElidedLineEdit;
class StepDetail;
class StepList;
class StepListModel;

// The editor of one recording, shown in the main window's detail column:
// the title, chips and the Export menu above; below, the step list and the
// selected step's editor, or an empty state. Redraws from the application
// model's signals and writes to it only on the user's actions.
class EditorView : public QWidget {
    Q_OBJECT

public:
    EditorView(AppModel &model, const QUuid &recordingID, QWidget *parent = nullptr);

    const QUuid &recordingID() const { return m_recordingID; }

    // The parts, for tests.
    ElidedLineEdit *titleField() const { return m_title; }
    QPushButton *exportButton() const { return m_export; }
    QMenu *exportMenu() const { return m_exportMenu; }
    StepList *stepList() const { return m_list; }
    StepListModel *stepListModel() const { return m_steps; }
    StepDetail *stepDetail() const { return m_detail; }
    // The shown page of the body: "recording", "noSteps" or "steps"; and of
    // the detail column: "step" or "selectStep".
    QString bodyPage() const;
    QString detailPage() const;
    // The chips' texts, in order.
    QStringList chipTexts() const;

    // Where the keyboard focus goes when the program shows this editor: the
    // step list when there are steps, else the title.
    QWidget *focusTarget() const;
    // Gives it the focus. A title given the focus so, for a recording
    // without steps yet (one just started from the shortcut or the tray),
    // hands it on to the step list once steps show, unless the user has
    // taken to the title meanwhile: after a stop, Delete and the arrow keys
    // act on the steps, not on the title's letters.
    void placeFocus();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void colourTitlePlaceholder();
    void refresh();
    void showChips();
    void showSelection();
    QWidget *buildHeader();
    QWidget *buildSplit();

    AppModel &m_model;
    QUuid m_recordingID;

    ElidedLineEdit *m_title = nullptr;
    ChipRow m_chips;
    QPushButton *m_export = nullptr;
    QMenu *m_exportMenu = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_recordingEmpty = nullptr;
    QWidget *m_noSteps = nullptr;
    QWidget *m_split = nullptr;
    StepListModel *m_steps = nullptr;
    StepList *m_list = nullptr;
    QStackedWidget *m_detailStack = nullptr;
    StepDetail *m_detail = nullptr;
    QWidget *m_selectStep = nullptr;
    // The title has the focus that placeFocus gave it, untouched since.
    bool m_titleFocusPlaced = false;
};

} // namespace tavelrow
