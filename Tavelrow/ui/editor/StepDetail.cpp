#include "Tavelrow/ui/editor/StepDetail.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/editor/AnnotatedPicture.h"
#include "Tavelrow/ui/editor/EditorTexts.h"
#include "Tavelrow/ui/editor/GrowingTextEdit.h"
#include "Tavelrow/ui/editor/PictureQueue.h"
#include "Tavelrow/ui/pieces/Card.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavelrow {

namespace {

// A one-line label that cuts its text with an ellipsis instead of growing.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override { return QSize(0, QLabel::sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(
            area, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text().simplified(), Qt::ElideRight, area.width()));
    }
};

QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Painted in the placeholder role, which applyColours sets to the
    // secondary text colour whenever the palette changes (light to dark).
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QToolButton *iconButton(const QString &symbol, const QString &tooltip,
                        const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol));
    button->setToolTip(tooltip);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

StepDetail::StepDetail(AppModel &model, const QUuid &recordingID, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_recordingID(recordingID)
    , m_clock([&model] { return model.now(); })
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Not a Tab stop of its own: Tab goes through the fields and buttons,
    // and the view scrolls each one into sight.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *content = new QWidget(this);
    content->setBackgroundRole(QPalette::Base);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(14);
    column->setContentsMargins(20, 20, 20, 20);
    buildHeader(content);
    buildCaption(content);
    buildCards(content);
    buildNote(content);
    column->addStretch(1);
    setWidget(content);

    applyColours();
    connect(&m_model, &AppModel::recordingsChanged, this, &StepDetail::refresh);
    connect(&m_model, &AppModel::drawingChanged, this, &StepDetail::refresh);
}

void StepDetail::applyColours()
{
    const QPalette &colours = palette();
    QPalette link = m_reset->palette();
    link.setColor(QPalette::ButtonText, Style::tintText(Style::accent(colours), colours));
    m_reset->setPalette(link);
    for (QWidget *card : {m_typingCard, m_noPictureCard})
        static_cast<Card *>(card)->setTint(Style::secondaryText(colours));
    // The bare placeholder colour is too faint for text that must be read:
    // the quiet labels, and the fields' own placeholders, which tell what
    // goes in them.
    for (GrowingTextEdit *field : {m_caption, m_note}) {
        QPalette quiet = field->palette();
        quiet.setColor(QPalette::PlaceholderText, Style::secondaryText(colours));
        field->setPalette(quiet);
    }
    for (QWidget *label : findChildren<QWidget *>()) {
        if (label->foregroundRole() != QPalette::PlaceholderText)
            continue;
        QPalette quiet = label->palette();
        quiet.setColor(QPalette::PlaceholderText, Style::secondaryText(colours));
        label->setPalette(quiet);
    }
    // The chips take the new colours.
    refresh();
}

void StepDetail::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void StepDetail::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    static_cast<AnnotatedPicture *>(m_picture)->setPicture(QImage());
    stopReading();
    m_read.reset();
}

void StepDetail::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    refresh();
}

void StepDetail::buildHeader(QWidget *content)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_position = secondaryLabel(QString(), content);
    m_position->setFont(Style::headlineFont());
    header->addWidget(m_position);
    header->addStretch(1);
    m_up = iconButton(QStringLiteral("arrow.up"), QStringLiteral("Move Up"),
                      QStringLiteral("Move step up"), content);
    m_down = iconButton(QStringLiteral("arrow.down"), QStringLiteral("Move Down"),
                        QStringLiteral("Move step down"), content);
    m_delete = iconButton(QStringLiteral("trash"), QStringLiteral("Delete Step"),
                          QStringLiteral("Delete step"), content);
    connect(m_up, &QToolButton::clicked, this, [this] { moveStep(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { moveStep(+1); });
    connect(m_delete, &QToolButton::clicked, this, &StepDetail::deleteStep);
    header->addWidget(m_up);
    header->addWidget(m_down);
    header->addWidget(m_delete);
    // The chips get a line of their own: next to the position and the
    // buttons a narrow detail column would elide them to a letter or two.
    auto *top = new QVBoxLayout;
    top->setSpacing(8);
    top->addLayout(header);
    top->addWidget(m_chips.widget());
    static_cast<QVBoxLayout *>(content->layout())->addLayout(top);
}

void StepDetail::buildCaption(QWidget *content)
{
    auto *section = new QVBoxLayout;
    section->setSpacing(6);
    m_caption = new GrowingTextEdit(1, 3, content);
    m_caption->setPlaceholderText(QStringLiteral("Caption"));
    m_caption->setAccessibleName(QStringLiteral("Caption"));
    QFont font = Style::title3Font();
    font.setWeight(QFont::DemiBold);
    m_caption->setFont(font);
    connect(m_caption, &GrowingTextEdit::textEdited, this, &StepDetail::setCaption);
    section->addWidget(m_caption);

    auto *below = new QHBoxLayout;
    below->setSpacing(8);
    m_hint = secondaryLabel(QString(), content);
    m_hint->setFont(Style::captionFont());
    m_hint->setWordWrap(true);
    below->addWidget(m_hint, 1);
    m_reset = new QPushButton(QStringLiteral("Use Tavelrow's Caption"), content);
    m_reset->setFlat(true);
    m_reset->setCursor(Qt::PointingHandCursor);
    m_reset->setFont(Style::captionFont());
    // Drawn as a link; its border shows only while it has the keyboard focus.
    m_reset->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid transparent; border-radius: 3px; "
                       "padding: 0 2px; } "
                       "QPushButton:focus { border-color: palette(highlight); }"));
    connect(m_reset, &QPushButton::clicked, this, &StepDetail::resetCaption);
    below->addWidget(m_reset);
    m_autoCaption = new ElidedLabel(content);
    m_autoCaption->setForegroundRole(QPalette::PlaceholderText);
    m_autoCaption->setFont(Style::captionFont());
    below->addWidget(m_autoCaption, 1);
    section->addLayout(below);
    static_cast<QVBoxLayout *>(content->layout())->addLayout(section);
}

void StepDetail::buildCards(QWidget *content)
{
    auto *column = static_cast<QVBoxLayout *>(content->layout());
    const QColor secondary = Style::secondaryText(palette());

    auto *typing =
        new Card(QStringLiteral("Typed text"), QStringLiteral("keyboard"), secondary, content);
    QLabel *typingText = secondaryLabel(
        QStringLiteral("Tavelrow notes that you typed into this field, never what you typed. "
                       "Password fields are never recorded at all."),
        typing);
    typingText->setWordWrap(true);
    typing->addWidget(typingText);
    m_typingCard = typing;
    column->addWidget(typing);

    buildPictureSection(content);

    auto *noPicture =
        new Card(QStringLiteral("No picture"), QStringLiteral("photo"), secondary, content);
    // Its text says what happened to the shown step's picture.
    m_noPictureText = secondaryLabel(QString(), noPicture);
    m_noPictureText->setWordWrap(true);
    noPicture->addWidget(m_noPictureText);
    m_noPictureCard = noPicture;
    column->addWidget(noPicture);
}

void StepDetail::buildPictureSection(QWidget *content)
{
    m_pictureSection = new QWidget(content);
    auto *section = new QVBoxLayout(m_pictureSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(10);
    m_hide = new QPushButton(Symbols::icon(QStringLiteral("rectangle.dashed.badge.record")),
                             QStringLiteral("Hide Something"), m_pictureSection);
    m_hide->setCheckable(true);
    m_hide->setToolTip(QStringLiteral(
        "Draw a solid box over an e-mail, name or number. Exports paint it over the picture."));
    connect(m_hide, &QPushButton::toggled, this, &StepDetail::setDrawing);
    controls->addWidget(m_hide);
    m_boxCount = secondaryLabel(QString(), m_pictureSection);
    controls->addWidget(m_boxCount);
    m_removeAll = new QPushButton(QStringLiteral("Remove All Boxes"), m_pictureSection);
    connect(m_removeAll, &QPushButton::clicked, this, &StepDetail::clearBoxes);
    controls->addWidget(m_removeAll);
    controls->addStretch(1);
    section->addLayout(controls);

    m_picture = makePicture(m_pictureSection);
    section->addWidget(m_picture);
    static_cast<QVBoxLayout *>(content->layout())->addWidget(m_pictureSection);
}

QWidget *StepDetail::makePicture(QWidget *parent)
{
    auto *picture = new AnnotatedPicture(parent);
    connect(picture, &AnnotatedPicture::addRequested, this, &StepDetail::addBox);
    connect(picture, &AnnotatedPicture::removeRequested, this, &StepDetail::removeBox);
    return picture;
}

void StepDetail::showPicture(const QImage &image, const Step &step, bool drawing)
{
    auto *picture = static_cast<AnnotatedPicture *>(m_picture);
    if (image.cacheKey() != picture->picture().cacheKey())
        picture->setPicture(image);
    picture->setStep(step);
    picture->setDrawing(drawing);
}

void StepDetail::buildNote(QWidget *content)
{
    auto *section = new QVBoxLayout;
    section->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("Note"), content);
    title->setFont(Style::headlineFont());
    section->addWidget(title);
    m_note = new GrowingTextEdit(2, 8, content);
    m_note->setPlaceholderText(QStringLiteral("Add a tip, a warning or what to expect\u2026"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    connect(m_note, &GrowingTextEdit::textEdited, this, &StepDetail::setNote);
    section->addWidget(m_note);
    static_cast<QVBoxLayout *>(content->layout())->addLayout(section);
}

void StepDetail::showStep(const QUuid &stepID)
{
    if (stepID == m_stepID)
        return;
    m_stepID = stepID;
    refresh();
    // Another step's texts: start typing at their ends.
    for (GrowingTextEdit *field : {m_caption, m_note}) {
        QTextCursor cursor = field->textCursor();
        cursor.movePosition(QTextCursor::End);
        field->setTextCursor(cursor);
    }
    verticalScrollBar()->setValue(0);
}

void StepDetail::showChips(const Step &step)
{
    const QColor secondary = Style::secondaryText(palette());
    QList<ChipRow::Value> chips{
        {label(step.kind), symbolName(step.kind), Style::accent(palette())}};
    if (!step.appName.isEmpty())
        chips.append({step.appName, QStringLiteral("macwindow"), secondary});
    chips.append({EditorTexts::stepTimeText(step.date), QStringLiteral("clock"), secondary});
    m_chips.show(chips);
}

QStringList StepDetail::chipTexts() const
{
    QStringList texts;
    for (const ChipRow::Value &chip : m_chips.values())
        texts.append(chip.symbol + QLatin1Char('\n') + chip.text);
    return texts;
}

void StepDetail::refresh()
{
    const std::optional<Recording> recording = m_model.recordingWithID(m_recordingID);
    const std::optional<Step> found = recording ? recording->stepWithID(m_stepID) : std::nullopt;
    if (!found)
        return;
    const Step &step = *found;
    const qsizetype index = recording->indexOfStep(step.id).value_or(0);

    m_position->setText(EditorTexts::stepPosition(*recording, step.id));
    showChips(step);
    m_up->setEnabled(EditorTexts::canMoveUp(index));
    m_down->setEnabled(EditorTexts::canMoveDown(index, recording->steps.size()));

    m_caption->showText(step.caption);
    const bool edited = step.isCaptionEdited();
    m_hint->setText(EditorTexts::captionHint(step.kind));
    m_hint->setVisible(!edited);
    m_reset->setVisible(edited);
    m_autoCaption->setText(step.autoCaption);
    m_autoCaption->setVisible(edited);

    const bool typing = step.kind == StepKind::typing;
    bool reading = false;
    const std::optional<QImage> image = typing ? std::nullopt : pictureOf(step, reading);
    if (typing)
        stopReading();
    // While a large picture is read, neither the picture of the step shown
    // before nor the card of a step without one: its place, as large as
    // its file says, so that the note below stays where it will be.
    const std::optional<QSize> place =
        reading ? m_model.statedImageSize(step, m_recordingID) : std::nullopt;
    m_typingCard->setVisible(typing);
    m_pictureSection->setVisible(!typing && (image || place));
    const bool noPicture = !typing && !image && !reading;
    m_noPictureCard->setVisible(noPicture);
    if (noPicture)
        m_noPictureText->setText(
            EditorTexts::noPictureText(m_model.whyNoPicture(step, m_recordingID)));
    auto *picture = static_cast<AnnotatedPicture *>(m_picture);
    if (place) {
        if (picture->placeholderSize() != *place)
            picture->showPlaceholder(*place);
    } else if (!image) {
        picture->setPicture(QImage());
    }
    if (image || place) {
        const bool drawing = m_model.drawing();
        {
            const QSignalBlocker blocker(m_hide);
            m_hide->setChecked(drawing);
        }
        m_hide->setText(drawing ? QStringLiteral("Drag Over What to Hide")
                                : QStringLiteral("Hide Something"));
        const qsizetype boxes = step.redactions.size();
        m_boxCount->setText(EditorTexts::boxCountText(boxes));
        m_boxCount->setVisible(boxes > 0);
        m_removeAll->setVisible(boxes > 0);
        if (image) {
            showPicture(*image, step, drawing);
        } else {
            picture->setStep(step);
            picture->setDrawing(drawing);
        }
    }

    m_note->showText(step.note);
}

std::optional<QImage> StepDetail::pictureOf(const Step &step, bool &reading)
{
    reading = false;
    if (!step.image) {
        stopReading();
        return std::nullopt;
    }
    const QString &name = *step.image;
    if (!m_reading.isEmpty() && m_reading != name)
        stopReading();
    if (std::optional<QImage> kept = m_model.keptImage(step, m_recordingID))
        return kept;
    if (m_read && m_read->name == name)
        return m_read->picture;
    if (m_reading == name) {
        reading = true;
        return std::nullopt;
    }
    // A small picture is read here, as the window paints: it is there at
    // once, without a moment of an empty picture.
    if (m_model.isQuickImage(step, m_recordingID))
        return m_model.cachedImage(step, m_recordingID);
    // A large one only once the detail shows: a window that is closed, or
    // not yet open, holds no such picture.
    if (isVisible())
        startReading(step);
    // A file refused at once may be done with before the read is handed on.
    if (m_read && m_read->name == name)
        return m_read->picture;
    reading = true;
    return std::nullopt;
}

void StepDetail::startReading(const Step &step)
{
    m_read.reset();
    m_reading = *step.image;
    const quint64 ticket = ++*m_wantedRead;
    PictureQueue::Job read = m_model.imageReader(step, m_recordingID);
    PictureQueue::read(
        [read = std::move(read), wanted = m_wantedRead, ticket]() -> std::optional<QImage> {
            if (wanted->load() != ticket)
                return std::nullopt;
            return read();
        },
        PictureQueue::Turn::stepPicture)
        .then(this, [this, step, ticket](const std::optional<QImage> &picture) {
            if (m_wantedRead->load() != ticket)
                return;
            m_reading.clear();
            if (picture)
                m_model.keepImage(step, m_recordingID, *picture);
            m_read = Read{*step.image, picture};
            // Not from inside the refresh that started the read, when the
            // read was over before that refresh got back from starting it.
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
}

void StepDetail::stopReading()
{
    if (m_reading.isEmpty())
        return;
    ++*m_wantedRead;
    m_reading.clear();
}

void StepDetail::setCaption(const QString &text)
{
    m_model.updateRecording(m_recordingID, [&](Recording &recording) {
        recording.setCaption(m_stepID, text, m_clock);
    });
    // A blank caption brings the written one back; when it was already the
    // written one nothing changed and no signal came, so show it here too,
    // selected so that typing replaces it.
    refresh();
    if (text.trimmed().isEmpty() && !m_caption->text().isEmpty())
        m_caption->selectAll();
}

void StepDetail::resetCaption()
{
    m_model.updateRecording(
        m_recordingID, [&](Recording &recording) { recording.resetCaption(m_stepID, m_clock); });
}

void StepDetail::setNote(const QString &text)
{
    m_model.updateRecording(
        m_recordingID, [&](Recording &recording) { recording.setNote(m_stepID, text, m_clock); });
}

void StepDetail::moveStep(int delta)
{
    m_model.updateRecording(
        m_recordingID, [&](Recording &recording) { recording.moveStep(m_stepID, delta, m_clock); });
}

void StepDetail::deleteStep()
{
    m_model.deleteSteps({m_stepID}, m_recordingID);
}

void StepDetail::setDrawing(bool on)
{
    m_model.setDrawing(on);
}

void StepDetail::clearBoxes()
{
    m_model.updateRecording(
        m_recordingID, [&](Recording &recording) { recording.clearRedactions(m_stepID, m_clock); });
}

void StepDetail::addBox(const NormRect &rect)
{
    m_model.updateRecording(m_recordingID, [&](Recording &recording) {
        recording.addRedaction(m_stepID, rect, m_clock);
    });
}

void StepDetail::removeBox(const QUuid &redactionID)
{
    m_model.updateRecording(m_recordingID, [&](Recording &recording) {
        recording.removeRedaction(m_stepID, redactionID, m_clock);
    });
}

} // namespace tavelrow
