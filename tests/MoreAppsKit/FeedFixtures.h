#pragma once

#include "MoreAppsKit/MoreAppsFeed.h"
#include "MoreAppsKit/MoreAppsHosts.h"
#include "MoreAppsKit/MoreAppsValidator.h"

#include <optional>

namespace fixtures {

using namespace MoreAppsKit;

inline QString makerUrl(const QString &path = "/mac/app")
{
    return "https://" + MoreAppsHosts::makerHost() + path;
}

inline QString storeUrl(const QString &path = "/app/thing/id123")
{
    return "https://" + MoreAppsHosts::appStoreHost() + path;
}

inline QString outsideUrl(const QString &subdomain = "maker", const QString &path = "/l/app")
{
    const QString host = subdomain.isEmpty() ? MoreAppsHosts::outsideStoreDomain()
                                             : subdomain + "." + MoreAppsHosts::outsideStoreDomain();
    return "https://" + host + path;
}

// A valid entry; tests break one field at a time.
inline MoreAppsEntry entry(const QString &id, const QString &url = makerUrl())
{
    return MoreAppsEntry(id, "App " + id, "Does one small thing well.", "star.fill", "blue", url,
                         std::nullopt, std::nullopt);
}

inline MoreAppsFeed feedOf(QList<MoreAppsEntry> apps)
{
    return MoreAppsFeed{1, std::move(apps)};
}

inline std::optional<MoreAppsError> errorOf(const QByteArray &bytes)
{
    try {
        MoreAppsValidator::decode(bytes);
    } catch (const MoreAppsError &e) {
        return e;
    }
    return std::nullopt;
}

inline std::optional<MoreAppsError> errorOf(const MoreAppsFeed &feed)
{
    return errorOf(toJson(feed));
}

} // namespace fixtures
