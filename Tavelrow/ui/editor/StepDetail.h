#pragma once

#include "Tavelrow/ui/editor/ChipRow.h"
#include "TavelrowKit/Recording.h"

#include <QImage>
#include <QScrollArea>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace tavelrow {

class AppModel;
class GrowingTextEdit;
struct NormRect;

// The editor of one step, right of the step list: its position, kind,
// application and time; move and delete buttons; the caption with the way
// back to the written one; the typing card, the picture with its boxes, or
// the "No picture" card; and the note. Holds nothing of its own: it shows
// the application model's step and turns every edit into one model call.
class StepDetail : public QScrollArea {
    Q_OBJECT

public:
    StepDetail(AppModel &model, const QUuid &recordingID, QWidget *parent = nullptr);

    // Shows this step of the recording (when it is one).
    void showStep(const QUuid &stepID);
    const QUuid &stepID() const { return m_stepID; }

    // One model call each.
    void setCaption(const QString &text);
    void resetCaption();
    void setNote(const QString &text);
    void moveStep(int delta);
    void deleteStep();
    void setDrawing(bool on);
    void clearBoxes();
    void addBox(const NormRect &rect);
    void removeBox(const QUuid &redactionID);

    // The parts, for tests and for the editor around it.
    GrowingTextEdit *captionField() const { return m_caption; }
    GrowingTextEdit *noteField() const { return m_note; }
    QLabel *positionLabel() const { return m_position; }
    QLabel *captionHint() const { return m_hint; }
    QPushButton *resetCaptionButton() const { return m_reset; }
    QLabel *autoCaptionLabel() const { return m_autoCaption; }
    QToolButton *moveUpButton() const { return m_up; }
    QToolButton *moveDownButton() const { return m_down; }
    QToolButton *deleteButton() const { return m_delete; }
    QWidget *typingCard() const { return m_typingCard; }
    QWidget *pictureSection() const { return m_pictureSection; }
    QWidget *noPictureCard() const { return m_noPictureCard; }
    QLabel *noPictureText() const { return m_noPictureText; }
    QPushButton *hideButton() const { return m_hide; }
    QLabel *boxCountLabel() const { return m_boxCount; }
    QPushButton *removeAllBoxesButton() const { return m_removeAll; }
    QWidget *picture() const { return m_picture; }
    // The texts of the chips beside the step's position, in order.
    QStringList chipTexts() const;

protected:
    void changeEvent(QEvent *event) override;
    // A hidden editor (the window closed) lets go of its picture and reads
    // it again when shown.
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void applyColours();
    void buildHeader(QWidget *content);
    void buildCaption(QWidget *content);
    void buildCards(QWidget *content);
    void buildPictureSection(QWidget *content);
    void buildNote(QWidget *content);
    void showChips(const Step &step);
    // The picture widget and how it is told what to show.
    QWidget *makePicture(QWidget *parent);
    void showPicture(const QImage &image, const Step &step, bool drawing);
    // The step's picture when it can be shown now; a large one not read yet
    // is read apart (see PictureQueue) and `reading` is set meanwhile.
    std::optional<QImage> pictureOf(const Step &step, bool &reading);
    void startReading(const Step &step);
    // Drops the read under way, if any: its picture is no longer wanted.
    void stopReading();

    AppModel &m_model;
    QUuid m_recordingID;
    QUuid m_stepID;
    // The model's time, for the edits that date the recording.
    Clock m_clock;

    QLabel *m_position = nullptr;
    ChipRow m_chips;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QToolButton *m_delete = nullptr;
    GrowingTextEdit *m_caption = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_reset = nullptr;
    QLabel *m_autoCaption = nullptr;
    QWidget *m_typingCard = nullptr;
    QWidget *m_pictureSection = nullptr;
    QWidget *m_noPictureCard = nullptr;
    QLabel *m_noPictureText = nullptr;
    QPushButton *m_hide = nullptr;
    QLabel *m_boxCount = nullptr;
    QPushButton *m_removeAll = nullptr;
    QWidget *m_picture = nullptr;
    GrowingTextEdit *m_note = nullptr;

    // The picture file being read apart, and the last one read that way
    // (absent picture: it could not be read), so that the step keeps showing
    // it without reading again when the model's cache has let go of it.
    QString m_reading;
    struct Read {
        QString name;
        std::optional<QImage> picture;
    };
    std::optional<Read> m_read;
    // The number of the read whose picture is wanted; earlier reads still
    // waiting their turn are skipped, and their results are dropped.
    std::shared_ptr<std::atomic<quint64>> m_wantedRead =
        std::make_shared<std::atomic<quint64>>(0);
};

} // namespace tavelrow
