#pragma once

#include "Tavelrow/engine/ports/DesktopPort.h"

namespace tavelrow {

class DesktopServices;

// The application model's desktop requests handed to the session's file
// manager and default applications.
class SessionDesktopPort final : public DesktopPort {
public:
    explicit SessionDesktopPort(DesktopServices &services);

    void revealInFileManager(const QString &path) override;
    void openUrl(const QUrl &url) override;

private:
    DesktopServices &m_services;
};

} // namespace tavelrow
