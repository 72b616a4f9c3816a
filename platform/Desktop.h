#pragma once

#include <QString>
#include <QUrl>

namespace tavelrow {

// What the program hands to the desktop: files to show in the file manager
// and links to open. GUI thread only.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Shows the file or folder selected in the file manager.
    virtual void reveal(const QString &path) = 0;

    // Opens the link in its default application (a web page in the browser).
    virtual bool openUrl(const QUrl &url) = 0;
};

} // namespace tavelrow
