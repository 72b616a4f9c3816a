#pragma once

#include "TavelrowKit/Geometry.h"
#include "TavelrowKit/MarkStyle.h"
#include "TavelrowKit/Redaction.h"

#include <QImage>
#include <QList>

#include <optional>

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

// The ring's radius for a picture of that size: 4% of the shorter side, kept
// between 18 and 56 pixels.
double ringRadius(qint64 width, qint64 height);

// The ring's line width for a radius: a fifth of it, at least 3 pixels.
double ringLineWidth(double radius);

} // namespace tavelrow::StepRenderer
