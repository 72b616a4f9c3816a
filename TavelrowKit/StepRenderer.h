#pragma once

#include "TavelrowKit/Geometry.h"
#include "TavelrowKit/MarkStyle.h"
#include "TavelrowKit/Redaction.h"

#include <QImage>
#include <QList>

#include <optional>
#include <utility>

class QPainter;

// Paints the marks an exported step picture carries: solid boxes over
// private areas, then a ring around the click.
namespace tavelrow::StepRenderer {

// A new picture of the same size with the marks painted. When painting is
// not possible (null, huge or unpaintable picture), a step with boxes gets
// no picture at all, so a private area never leaves unpainted; a step
// without boxes gets its unmarked picture back.
std::optional<QImage> render(const QImage &image, const std::optional<NormPoint> &click,
                             const QList<Redaction> &redactions,
                             const MarkStyle &style = MarkStyle{});
// The same, painting into the given picture's own pixels when nothing else
// shares them and they are in a paintable format, which saves a copy.
std::optional<QImage> render(QImage &&image, const std::optional<NormPoint> &click,
                             const QList<Redaction> &redactions,
                             const MarkStyle &style = MarkStyle{});

// The marks painted a band of rows at a time, for pictures that are never
// held whole. The painter's coordinates are the whole picture's pixels
// (a band's painter is translated by its first row); a band ends at the
// picture's edges or at its own. Painted band by band, boxes first, the
// pixels equal those `render` gives.
namespace Bands {

// Paints the parts of the boxes that fall into the painter's band; false
// when a box cannot be placed (nothing of the picture may be shown then).
bool paintBoxes(QPainter &painter, qint64 width, qint64 height, const QList<Redaction> &redactions,
                const MarkStyle &style);

// The rows [first, last) each box covers, empty boxes left out; absent when
// a box cannot be placed.
std::optional<QList<std::pair<qint64, qint64>>> boxRows(qint64 width, qint64 height,
                                                        const QList<Redaction> &redactions);

// The rows [first, last) the click ring may touch; the band it is painted
// into must hold all of them. An empty range when there is no ring.
std::pair<qint64, qint64> ringRows(qint64 width, qint64 height,
                                   const std::optional<NormPoint> &click);

void paintRing(QPainter &painter, qint64 width, qint64 height, NormPoint click,
               const MarkStyle &style);

} // namespace Bands

// The ring's radius for a picture of that size: 4% of the shorter side, kept
// between 18 and 56 pixels.
double ringRadius(qint64 width, qint64 height);

// The ring's line width for a radius: a fifth of it, at least 3 pixels.
double ringLineWidth(double radius);

} // namespace tavelrow::StepRenderer
