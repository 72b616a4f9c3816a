#include "MoreAppsKit/MoreAppsNetwork.h"

#include <QFile>
#include <QList>

namespace MoreAppsKit::MoreAppsNetwork {

bool isAllowedFor(const std::optional<QByteArray> &sandboxInfo)
{
    if (!sandboxInfo)
        return true;
    // The permissions the sandbox was given are listed under [Context] as
    // "shared=network;ipc;".
    bool inContext = false;
    for (QByteArray line : sandboxInfo->split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inContext = line == "[Context]";
            continue;
        }
        if (!inContext || !line.startsWith("shared"))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != "shared")
            continue;
        for (const QByteArray &item : line.mid(equals + 1).split(';'))
            if (item.trimmed() == "network")
                return true;
    }
    return false;
}

bool isAllowed()
{
    static const bool allowed = [] {
        QFile info(QStringLiteral("/.flatpak-info"));
        if (!info.exists())
            return isAllowedFor(std::nullopt);
        if (!info.open(QIODevice::ReadOnly))
            return false;
        return isAllowedFor(info.readAll());
    }();
    return allowed;
}

} // namespace MoreAppsKit::MoreAppsNetwork
