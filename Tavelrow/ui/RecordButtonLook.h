#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRectF>

class QPainter;

// Colours, fonts and the two symbols of the record button. The symbols are
// drawn in code so they follow the button's colours exactly.
namespace tavelrow::RecordButtonLook {

QColor accent(const QPalette &palette);
QColor red();
QFont titleFont();
QFont captionFont();
// Side of the symbol's square, in device-independent pixels.
int symbolSize();

// A ring with a dot in its middle.
void paintRecordSymbol(QPainter &painter, const QRectF &rect, const QColor &color);
// A filled disc with a rounded square cut into it, showing `background`.
void paintStopSymbol(QPainter &painter, const QRectF &rect, const QColor &color, const QColor &background);

} // namespace tavelrow::RecordButtonLook
