#include "Tavelrow/engine/SessionDesktopPort.h"

#include "platform/desktop/DesktopServices.h"

namespace tavelrow {

SessionDesktopPort::SessionDesktopPort(DesktopServices &services)
    : m_services(services)
{
}

void SessionDesktopPort::revealInFileManager(const QString &path)
{
    m_services.reveal(path);
}

void SessionDesktopPort::openUrl(const QUrl &url)
{
    m_services.openUrl(url);
}

} // namespace tavelrow
