#include "OwnWindow.h"

#include "LiveSession.h"

#include <QWindow>

namespace tavelrow::live {

OwnWindow::OwnWindow(const QRect &geometry, const QColor &colour)
{
    widget_.setWindowFlag(Qt::FramelessWindowHint);
    widget_.setAutoFillBackground(true);
    QPalette palette = widget_.palette();
    palette.setColor(QPalette::Window, colour);
    widget_.setPalette(palette);
    widget_.setGeometry(geometry);
    widget_.show();
}

bool OwnWindow::waitShown(int timeoutMs)
{
    return waitUntil([this] { return widget_.windowHandle() && widget_.windowHandle()->isExposed(); },
                     timeoutMs);
}

} // namespace tavelrow::live
