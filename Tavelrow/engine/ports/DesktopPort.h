#pragma once

#include <QString>
#include <QUrl>

namespace tavelrow {

// Desktop services the application model hands work to.
class DesktopPort {
public:
    virtual ~DesktopPort() = default;

    // Shows the file or folder selected in the file manager.
    virtual void revealInFileManager(const QString &path) = 0;
    virtual void openUrl(const QUrl &url) = 0;
};

} // namespace tavelrow
