#pragma once

// The drag that draws a box over a step picture, without any event type:
// the picture widget forwards press, move and release as points in the shown
// picture (origin at its top-left corner) and paints preview(). In drawing
// mode a drag that has moved 3 px or more from its press ends in exactly one
// box, the span of both corners in picture fractions, cut at the picture's
// edges. Outside drawing mode nothing happens.
//
//   drag.setDrawing(model.drawing());
//   drag.press(point, shownSize);  drag.move(point);
//   if (auto box = drag.release(point)) emit addRequested(*box);

#include "TavelrowKit/Geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tavelrow {

class BoxDrag {
public:
    // Shortest move, in device-independent pixels, that makes a press a drag.
    static constexpr double minimumDistance = 3;

    bool drawing() const { return m_drawing; }
    // Leaving drawing mode drops a drag in progress.
    void setDrawing(bool drawing);

    // A press at point on a picture shown at shownSize.
    void press(QPointF point, QSizeF shownSize);
    void move(QPointF point);
    // Ends the drag; the box to add, if the press became a drag in drawing
    // mode on a picture of some size.
    std::optional<NormRect> release(QPointF point);
    void cancel();

    // True between a press that became a drag and its release.
    bool isDragging() const { return m_dragging; }
    // The rectangle between the press and the pointer while dragging, in
    // shown-picture coordinates (not cut at the edges).
    std::optional<QRectF> preview() const;

private:
    bool m_drawing = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_start;
    QPointF m_now;
    QSizeF m_size;
};

} // namespace tavelrow
