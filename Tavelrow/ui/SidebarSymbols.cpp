#include "Tavelrow/ui/SidebarSymbols.h"

#include <QPaintDevice>
#include <QPainter>

namespace tavelrow::SidebarSymbols {

QIcon icon(const QString &symbolName)
{
    return QIcon::fromTheme(symbolName);
}

QPixmap tinted(const QIcon &icon, int size, const QColor &color, const QPaintDevice *device)
{
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace tavelrow::SidebarSymbols
