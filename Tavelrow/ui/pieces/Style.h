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
#include <QList>
#include <QPalette>

class QWidget;

namespace tavelrow::Style {

// The selection colour of the palette, used for emphasis and tints.
QColor accent(const QPalette &palette = QApplication::palette());
// The accent as a fill under the palette's highlighted text (selected rows,
// the record button), deepened where needed so that text stays readable.
QColor accentFill(const QPalette &palette = QApplication::palette());
// Quieter text: the palette's placeholder-text colour, made just strong
// enough to be readable on every surface.
QColor secondaryText(const QPalette &palette = QApplication::palette());
// The normal text colour (dark in a light palette, light in a dark one).
QColor primary(const QPalette &palette = QApplication::palette());
// Fixed signal colours, readable on light and dark backgrounds alike.
QColor red();
QColor green();
QColor orange();

// Readability. Text must reach minimumContrast against what it is drawn on
// (WCAG 2, level AA for normal text).
inline constexpr double minimumContrast = 4.5;
// The WCAG contrast ratio (1 to 21) of text over an opaque background; a
// translucent text colour is blended over the background first.
double contrast(const QColor &text, const QColor &background);
// top painted over an opaque bottom.
QColor blend(const QColor &top, const QColor &bottom);
// The text colour, made opaque over the first background and then moved
// toward black or white just far enough to reach the minimum contrast
// against every background. A colour that already does is only made opaque.
QColor readable(const QColor &text, const QList<QColor> &backgrounds,
                double minimum = minimumContrast);
// The fill colour moved toward black or white just far enough that text
// (blended over it) reaches the minimum contrast on it.
QColor fillUnder(const QColor &text, const QColor &fill, double minimum = minimumContrast);
// What text is drawn on in the pages: the window and the base colours,
// plain and under the light tints of cards, chips and the sidebar.
QList<QColor> surfaces(const QPalette &palette = QApplication::palette());
// The edges that show where a field is must reach this against what lies on
// either side of them (WCAG 2, non-text contrast).
inline constexpr double minimumEdgeContrast = 3.0;
// The edge of a text field: the style's frame colour, moved just far enough
// to reach the edge minimum against the base and the window colours.
QColor fieldEdge(const QPalette &palette = QApplication::palette());
// A tint colour for text on the surfaces (chips, links, warnings).
QColor tintText(const QColor &tint, const QPalette &palette = QApplication::palette());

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
