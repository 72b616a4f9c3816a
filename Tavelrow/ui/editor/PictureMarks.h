#pragma once

// Where the marks of an on-screen step picture go: the click ring, the boxes
// and each box's remove button, in the coordinates of the picture as shown
// (origin at its top-left corner, device-independent pixels). Pure geometry,
// so the sizes can be checked without painting.

#include "TavelrowKit/Geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace tavelrow::PictureMarks {

// The click mark: a pale disc with a white ring and a red ring inside its
// edge, sized like the ring painted on the exported picture.
struct ClickMark {
    double pixelRadius = 0; // ring radius in picture pixels (the export's rule)
    double radius = 0; // the same radius on screen
    double redWidth = 0; // red line width on screen
    QPointF centre;

    // White line width: 1.5 on both sides of the red line.
    double whiteWidth() const { return 3 + redWidth; }
    double diameter() const { return 2 * radius; }
    // Radius of the white ring's centre line (it lies inside the edge).
    double whiteLineRadius() const { return radius - whiteWidth() / 2; }
    // Radius of the red ring's centre line (inside the edge less 1.5).
    double redLineRadius() const { return radius - 1.5 - redWidth / 2; }

    friend bool operator==(const ClickMark &, const ClickMark &) = default;
};

// The mark of a click on a picture of pixelSize shown at shownSize.
ClickMark clickMark(QSize pixelSize, QSizeF shownSize, NormPoint click);

// A box's rectangle on the shown picture.
QRectF boxRect(const NormRect &box, QSizeF shownSize);

// The remove button of a box: top-right corner 8 px right of and 8 px above
// the box's, then moved so the whole button stays on the picture (a button
// hanging over the edge would be cut off and could not be clicked).
QRectF removeButtonRect(const QRectF &box, QSizeF shownSize, double buttonSize);

// The largest rectangle of the picture's aspect ratio that fits into area,
// at area's top-left corner. Empty for an empty picture.
QRectF fitted(QSize pixelSize, const QRectF &area);

} // namespace tavelrow::PictureMarks
