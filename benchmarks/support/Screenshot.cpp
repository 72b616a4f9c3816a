#include "benchmarks/support/Screenshot.h"

#include <QColor>
#include <QPainter>
#include <QRandomGenerator>
#include <QRect>

namespace tavelrow::bench {

QImage makeScreenshot(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QRandomGenerator rng(seed);
    QPainter p(&image);
    for (int i = 0; i < 60; ++i) {
        const QRect r(rng.bounded(w), rng.bounded(h), 40 + rng.bounded(w / 3), 20 + rng.bounded(h / 4));
        p.fillRect(r, QColor(180 + rng.bounded(70), 180 + rng.bounded(70), 180 + rng.bounded(70)));
    }
    for (int y = 10; y < h; y += 18) {
        for (int x = 10 + rng.bounded(40); x < w - 60; x += 30 + rng.bounded(90)) {
            const int len = 8 + rng.bounded(60);
            for (int k = 0; k < len; k += 3 + rng.bounded(4))
                p.fillRect(x + k, y + rng.bounded(3), 2, 7 + rng.bounded(3), QColor(30, 30, 40 + rng.bounded(40)));
        }
    }
    p.end();
    const QRect photo(w / 2, h / 3, w / 6, h / 5);
    for (int y = photo.top(); y <= photo.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = photo.left(); x <= photo.right(); ++x)
            line[x] = qRgb((x * 3 + y) & 0xff, (y * 2 + rng.bounded(24)) & 0xff, (x ^ y) & 0xff);
    }
    return image;
}

} // namespace tavelrow::bench
