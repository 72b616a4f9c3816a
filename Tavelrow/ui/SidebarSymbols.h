#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPaintDevice;

namespace tavelrow::SidebarSymbols {

QIcon icon(const QString &symbolName);
// The icon at `size` device-independent pixels in one colour, sharp on
// `device`'s pixel ratio.
QPixmap tinted(const QIcon &icon, int size, const QColor &color, const QPaintDevice *device);

} // namespace tavelrow::SidebarSymbols
