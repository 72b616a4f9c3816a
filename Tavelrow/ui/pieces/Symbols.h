#pragma once

// Symbols by name. Pages name a symbol ("record.circle", "keyboard",
// StepKind's symbolName(), ...) and get an icon that looks the same with or
// without a desktop icon theme: every name has an SVG of our own under
// resources/symbols/, drawn in one colour so it can be tinted.
//
//   button->setIcon(Symbols::icon("arrow.up"));             // follows the palette
//   label->setPixmap(Symbols::pixmap("keyboard", 16, tint,  // one colour
//                                    label->devicePixelRatioF()));
//
// icon() asks the icon theme first (its freedesktop name, then the
// "-symbolic" form) and falls back to the bundled SVG, drawn in the
// palette's text colour at paint time, so it works in light and dark.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tavelrow::Symbols {

// The icon for a symbol name; a null icon for an unknown name.
QIcon icon(const QString &symbolName);

// The bundled SVG of the symbol drawn in one colour, size x size device-
// independent pixels (the pixmap has size x dpr real pixels and carries dpr).
// A null pixmap for an unknown name. One-colour drawing needs a one-colour
// glyph, so this uses the theme only for its "-symbolic" form.
QPixmap pixmap(const QString &symbolName, int size, const QColor &tint,
               qreal devicePixelRatio = 1.0);

// The freedesktop icon-theme name standing in for a symbol, empty when no
// standard name fits.
QString themeName(const QString &symbolName);

// Resource path of the bundled SVG (":/tavelrow/symbols/<name>.svg").
QString resourcePath(const QString &symbolName);

// True when the symbol has a bundled SVG.
bool isBundled(const QString &symbolName);

// The program's own icon (the window icon, the About box, the Setup page).
QIcon appIcon();

} // namespace tavelrow::Symbols
