#pragma once

// The look shared by every page: colours and fonts in one place.
//
// Sizes in the widgets are device-independent pixels, so they scale with the
// screen like the rest of Qt. Colours that depend on light or dark come from
// the palette (pass the widget's palette() when you have a widget; the
// application palette is the default). Fonts are derived from the application
// font, so a user's font choice and size carry through.
//
//   label->setFont(Style::headlineFont());
//   QPalette p = label->palette();
//   p.setColor(QPalette::WindowText, Style::secondaryText(p));
//   label->setPalette(p);           // or Style::setTextColor(label, ...)

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace tavelrow::Style {

// The selection colour of the palette, used for emphasis and tints.
QColor accent(const QPalette &palette = QApplication::palette());
// Quieter text: the palette's placeholder-text colour.
QColor secondaryText(const QPalette &palette = QApplication::palette());
// The normal text colour (dark in a light palette, light in a dark one).
QColor primary(const QPalette &palette = QApplication::palette());
// Fixed signal colours, readable on light and dark backgrounds alike.
QColor red();
QColor green();
QColor orange();

// The colour with its alpha multiplied by opacity (0...1).
QColor withOpacity(QColor colour, double opacity);
// True when the palette's window background is darker than its text.
bool isDark(const QPalette &palette = QApplication::palette());

// Fonts, largest first. All derive from the application font.
QFont largeTitleFont(); // page titles (PaneHeader sets it bold)
QFont titleFont(); // big editable titles
QFont title2Font();
QFont title3Font(); // step captions, symbol buttons
QFont headlineFont(); // card titles: body size, semibold
QFont bodyFont();
QFont calloutFont(); // slightly smaller body text
QFont captionFont(); // chips, hints
// Body-sized font whose digits all have the same width (counters, times).
QFont monospacedDigitsFont();
// A fixed-pitch font of the same size and weight as base (key caps).
QFont monospaced(const QFont &base);

// Sets the text colour a label (or any widget) paints with.
void setTextColor(QWidget *widget, const QColor &colour);

} // namespace tavelrow::Style
