#include "Tavelrow/ui/editor/EditorView.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/editor/EditorTexts.h"
#include "Tavelrow/ui/pieces/ElidedLineEdit.h"
#include "Tavelrow/ui/editor/StepDetail.h"
#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/editor/StepListModel.h"
#include "Tavelrow/ui/pieces/EmptyState.h"
#include "Tavelrow/ui/pieces/MenuPlacement.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavelrow {

namespace {

constexpr int stepListWidth = 310;

QFrame *divider(QFrame::Shape shape, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

EditorView::EditorView(AppModel &model, const QUuid &recordingID, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_recordingID(recordingID)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider(QFrame::HLine, this));

    m_body = new QStackedWidget(this);
    m_recordingEmpty = new EmptyState(
        QStringLiteral("Recording\u2026"), QStringLiteral("record.circle"),
        QStringLiteral(
            "Click and type in other apps. Each click becomes a numbered step with a picture."),
        m_body);
    m_noSteps = new EmptyState(QStringLiteral("No steps"), QStringLiteral("list.number"),
                               QStringLiteral("This recording has no steps left."), m_body);
    m_body->addWidget(m_recordingEmpty);
    m_body->addWidget(m_noSteps);
    m_body->addWidget(buildSplit());
    column->addWidget(m_body, 1);

    connect(&m_model, &AppModel::recordingsChanged, this, &EditorView::refresh);
    connect(&m_model, &AppModel::liveIDChanged, this, &EditorView::refresh);
    connect(&m_model, &AppModel::exportingChanged, this, &EditorView::refresh);
    connect(&m_model, &AppModel::selectedStepChanged, this, &EditorView::showSelection);
    refresh();
}

QWidget *EditorView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(14);

    auto *titleAndChips = new QVBoxLayout;
    titleAndChips->setSpacing(6);
    // Elided while not edited, so a long title never shows cut mid-word.
    m_title = new ElidedLineEdit(header);
    m_title->setFrame(false);
    m_title->setPlaceholderText(QStringLiteral("Title"));
    m_title->setAccessibleName(QStringLiteral("Recording title"));
    QFont titleFont = Style::titleFont();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    // Blend into the header rather than look like a box.
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_title->setPalette(palette);
    colourTitlePlaceholder();
    m_title->installEventFilter(this);
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.renameRecording(m_recordingID, text); });
    titleAndChips->addWidget(m_title);
    titleAndChips->addWidget(m_chips.widget());
    row->addLayout(titleAndChips, 1);

    m_export = new QPushButton(Symbols::icon(QStringLiteral("square.and.arrow.up")),
                               EditorTexts::exportLabel(false), header);
    m_export->setAccessibleDescription(
        QStringLiteral("Markdown with images, PDF or a single web page"));
    m_exportMenu = new QMenu(m_export);
    for (ExportFormat format : allExportFormats) {
        m_exportMenu->addAction(title(format) + QChar(0x2026), this, [this, format] {
            // Asked once this menu has closed and its action has returned:
            // while the save dialog waits, the tray or the shortcut may show
            // another page and so delete this one with its menu.
            AppModel *model = &m_model;
            QMetaObject::invokeMethod(
                model, [model, format, id = m_recordingID] { model->exportRecording(format, id); },
                Qt::QueuedConnection);
        });
    }
    m_export->setMenu(m_exportMenu);
    // The button sits at the window's right edge.
    MenuPlacement::alignToRightEdge(*m_exportMenu, *m_export);
    m_export->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_export, 0, Qt::AlignVCenter);
    return header;
}

QWidget *EditorView::buildSplit()
{
    m_split = new QWidget(m_body);
    auto *row = new QHBoxLayout(m_split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_steps = new StepListModel(m_model, m_recordingID, this);
    m_list = new StepList(m_model, m_steps, m_split);
    m_list->setFixedWidth(stepListWidth);
    m_list->setFrameShape(QFrame::NoFrame);
    row->addWidget(m_list);
    row->addWidget(divider(QFrame::VLine, m_split));

    m_detailStack = new QStackedWidget(m_split);
    m_detail = new StepDetail(m_model, m_recordingID, m_detailStack);
    m_selectStep = new EmptyState(
        QStringLiteral("Select a step"), QStringLiteral("hand.point.left"),
        QStringLiteral(
            "Pick a step on the left to edit its caption, add a note or hide something private."),
        m_detailStack);
    m_detailStack->addWidget(m_detail);
    m_detailStack->addWidget(m_selectStep);
    row->addWidget(m_detailStack, 1);
    return m_split;
}

void EditorView::refresh()
{
    const std::optional<Recording> recording = m_model.recordingWithID(m_recordingID);
    const Recording shown = recording.value_or(Recording());
    if (m_title->text() != shown.title) {
        // Only a change from elsewhere lands here; keep the cursor's place.
        const int cursor = m_title->cursorPosition();
        m_title->setText(shown.title);
        m_title->setCursorPosition(std::min(cursor, int(shown.title.size())));
    }
    showChips();

    const bool exporting = m_model.exporting();
    m_export->setText(EditorTexts::exportLabel(exporting));
    m_export->setEnabled(EditorTexts::exportEnabled(shown, exporting));

    const bool live = m_model.liveID() == m_recordingID;
    if (!shown.steps.isEmpty())
        m_body->setCurrentWidget(m_split);
    else
        m_body->setCurrentWidget(live ? m_recordingEmpty : m_noSteps);
    if (m_titleFocusPlaced && focusTarget() != m_title) {
        m_titleFocusPlaced = false;
        if (window()->focusWidget() == m_title)
            m_list->setFocus(Qt::OtherFocusReason);
    }
    showSelection();
}

QWidget *EditorView::focusTarget() const
{
    if (m_body->currentWidget() == m_split)
        return m_list;
    return m_title;
}

void EditorView::placeFocus()
{
    QWidget *target = focusTarget();
    target->setFocus(Qt::OtherFocusReason);
    m_titleFocusPlaced = target == m_title;
}

bool EditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            m_titleFocusPlaced = false;
            break;
        case QEvent::FocusOut: {
            // The window going to the back, or a menu over it, keeps the
            // focus where it was; anything else moved it on.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_titleFocusPlaced = false;
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EditorView::showChips()
{
    const std::optional<Recording> recording = m_model.recordingWithID(m_recordingID);
    const Recording shown = recording.value_or(Recording());
    const QColor secondary = Style::secondaryText(palette());
    QList<ChipRow::Value> chips;
    if (m_model.liveID() == m_recordingID)
        chips.append(
            {QStringLiteral("Recording"), QStringLiteral("record.circle.fill"), Style::red()});
    chips.append({shown.stepCountText(), QStringLiteral("list.number"), Style::accent(palette())});
    for (const QString &name : EditorTexts::appNames(shown))
        chips.append({name, QStringLiteral("macwindow"), secondary});
    chips.append({EditorTexts::createdText(shown.created), QStringLiteral("calendar"), secondary});
    m_chips.show(chips);
}

QStringList EditorView::chipTexts() const
{
    QStringList texts;
    for (const ChipRow::Value &chip : m_chips.values())
        texts.append(chip.text);
    return texts;
}

void EditorView::showSelection()
{
    const std::optional<QUuid> &selected = m_model.selectedStep();
    const std::optional<Recording> recording = m_model.recordingWithID(m_recordingID);
    if (selected && recording && recording->stepWithID(*selected)) {
        m_detail->showStep(*selected);
        m_detailStack->setCurrentWidget(m_detail);
    } else {
        m_detailStack->setCurrentWidget(m_selectStep);
    }
}

void EditorView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The chips and the title's placeholder take the new palette's colours.
    if (event->type() == QEvent::PaletteChange) {
        showChips();
        colourTitlePlaceholder();
    }
}

void EditorView::colourTitlePlaceholder()
{
    // The bare placeholder colour is too faint on the header for the one
    // word that tells where the title goes.
    QPalette quiet = m_title->palette();
    quiet.setColor(QPalette::PlaceholderText, Style::secondaryText(palette()));
    m_title->setPalette(quiet);
}

QString EditorView::bodyPage() const
{
    if (m_body->currentWidget() == m_recordingEmpty)
        return QStringLiteral("recording");
    if (m_body->currentWidget() == m_noSteps)
        return QStringLiteral("noSteps");
    return QStringLiteral("steps");
}

QString EditorView::detailPage() const
{
    return m_detailStack->currentWidget() == m_detail ? QStringLiteral("step")
                                                      : QStringLiteral("selectStep");
}

} // namespace tavelrow
