#include "OwnWindow.h"

#include "LiveSession.h"

#include <QWindow>

namespace tavelrow::live {

OwnWindow::OwnWindow(const QRect &geometry, const QColor &colour)
{
    m_widget.setWindowFlag(Qt::FramelessWindowHint);
    m_widget.setAutoFillBackground(true);
    QPalette palette = m_widget.palette();
    palette.setColor(QPalette::Window, colour);
    m_widget.setPalette(palette);
    m_widget.setGeometry(geometry);
    m_widget.show();
}

bool OwnWindow::waitShown(int timeoutMs)
{
    return waitUntil([this] { return m_widget.windowHandle() && m_widget.windowHandle()->isExposed(); },
                     timeoutMs);
}

} // namespace tavelrow::live
