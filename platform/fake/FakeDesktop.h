#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QStringList>

namespace tavelrow {

// Remembers what was handed to the desktop.
class FakeDesktop : public Desktop {
public:
    QStringList revealed;
    QList<QUrl> opened;

    void reveal(const QString &path) override { revealed.append(path); }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace tavelrow
