#pragma once

#include "platform/Desktop.h"

#include <functional>

namespace tavelrow {

// Hands files and links to the desktop: the file manager and the browser.
// GUI thread only.
class DesktopServices final : public Desktop {
public:
    // Opens a folder or a link with the desktop's default application.
    using Opener = std::function<bool(const QUrl &)>;

    // `open` stands in for the desktop's opener (QDesktopServices) when given.
    explicit DesktopServices(Opener open = {});

    // Shows the file or folder selected in the file manager, asked through
    // org.freedesktop.FileManager1 on the session bus. When no file manager
    // takes the request, opens the folder that holds a file, or the folder
    // itself. Returns at once; the answer is handled on this thread later.
    void reveal(const QString &path) override;

    // Opens the link in its default application (a web page in the browser).
    bool openUrl(const QUrl &url) override;

private:
    Opener m_open;
};

} // namespace tavelrow
