#pragma once

// One step's picture as the exports will show it: every hidden area painted
// solid, the click circled. In drawing mode the user drags over the picture
// to add a box (a dashed preview follows the pointer, the pointer is a
// crosshair over the picture) and each box has a small remove button.
//
// The widget knows nothing of the model: it is given the picture, the step
// and the mode, and reports what the user did through two signals.
//
//   auto *picture = new AnnotatedPicture(image, step, model.drawing(), this);
//   connect(picture, &AnnotatedPicture::addRequested, this, [..](NormRect box) {...});
//   connect(picture, &AnnotatedPicture::removeRequested, this, [..](QUuid id) {...});
//   picture->setStep(changedStep);          // after the model changed
//
// It keeps the picture's aspect ratio at the width it is given (height for
// width), drawn from its top-left corner.

#include "Tavelrow/ui/editor/BoxDrag.h"
#include "Tavelrow/ui/editor/PictureMarks.h"
#include "TavelrowKit/Step.h"

#include <QImage>
#include <QPixmap>
#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace tavelrow {

class AnnotatedPicture : public QWidget {
    Q_OBJECT
public:
    explicit AnnotatedPicture(QWidget *parent = nullptr);
    AnnotatedPicture(const QImage &picture, const Step &step, bool drawing,
                     QWidget *parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    // No picture yet, but the place of one of `size` pixels, kept empty
    // while the picture is read (so that what lies below does not move
    // when it comes). Takes no drags and shows no marks.
    void showPlaceholder(QSize size);
    // The size whose place is held while there is no picture; empty with a
    // picture or with nothing to hold.
    QSize placeholderSize() const { return m_picture.isNull() ? m_placeholder : QSize(); }
    const Step &step() const { return m_step; }
    // Only the caption, the click and the boxes are shown.
    void setStep(const Step &step);
    bool drawing() const { return m_drag.drawing(); }
    void setDrawing(bool drawing);

    // Where the picture is shown, in widget coordinates.
    QRectF pictureRect() const;
    // The click mark on the shown picture (picture coordinates); none
    // without a click.
    std::optional<PictureMarks::ClickMark> clickMark() const;
    // The remove buttons, one per box in the step's order, while drawing.
    QList<QAbstractButton *> removeButtons() const { return m_removeButtons; }
    // The drag in progress, for painting its preview.
    const BoxDrag &drag() const { return m_drag; }

    // "Picture of step: <caption>", plus ", <n> hidden areas" with boxes.
    static QString accessibleText(const Step &step);

    static constexpr double cornerRadius = 8;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A finished drag in drawing mode: the box in picture fractions.
    void addRequested(const tavelrow::NormRect &box);
    // A box's remove button was pressed.
    void removeRequested(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildButtons();
    void placeOverlays();
    void updateCursor(QPointF position);
    QPointF inPicture(QPointF widgetPoint) const;
    const QPixmap &scaledPicture(QSize pixels);
    // The picture's size, or the place held for one.
    QSize shownSize() const;

    QImage m_picture;
    QSize m_placeholder;
    Step m_step;
    BoxDrag m_drag;
    QList<QAbstractButton *> m_removeButtons;
    QWidget *m_clickTarget = nullptr; // names the click mark for assistive technologies
    QPixmap m_scaled; // the picture at the shown size, made on demand
};

} // namespace tavelrow
