#include "Tavelrow/ui/app/TrayIconArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tavelrow::TrayIconArt {

namespace {

const QColor listBlue(0x2f, 0x6f, 0xd6);
const QColor recordRed(0xe0, 0x29, 0x24);

// Three numbered rows on a rounded blue tile, readable on light and dark
// panels alike.
void paintList(QPainter &p, double s)
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.22, s * 0.22);
    p.fillPath(tile, listBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int row = 0; row < 3; ++row) {
        const double y = s * (0.27 + 0.23 * row);
        const double dot = s * 0.13;
        p.drawEllipse(QPointF(s * 0.27, y), dot / 2 + s * 0.02, dot / 2 + s * 0.02);
        p.drawRoundedRect(QRectF(s * 0.42, y - s * 0.055, s * 0.40, s * 0.11), s * 0.05, s * 0.05);
    }
}

// A red dot with the count in white; longer counts get a smaller font.
void paintRecording(QPainter &p, double s, int count)
{
    p.setPen(Qt::NoPen);
    p.setBrush(recordRed);
    p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
    const QString text = QString::number(count);
    QFont font;
    font.setBold(true);
    font.setPixelSize(qMax(6, int(s * 0.62)));
    const double room = s * 0.80;
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, text);
}

} // namespace

QImage paint(int size, bool recording, int count)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (recording)
        paintRecording(p, size, count);
    else
        paintList(p, size);
    return image;
}

QIcon icon(bool recording, int count)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(paint(size, recording, count)));
    return icon;
}

} // namespace tavelrow::TrayIconArt
