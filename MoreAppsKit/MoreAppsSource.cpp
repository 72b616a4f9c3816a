#include "MoreAppsKit/MoreAppsSource.h"

namespace MoreAppsKit {

QString toString(MoreAppsSource source)
{
    switch (source) {
    case MoreAppsSource::network: return QStringLiteral("network");
    case MoreAppsSource::cache: return QStringLiteral("cache");
    case MoreAppsSource::bundled: return QStringLiteral("bundled");
    case MoreAppsSource::none: break;
    }
    return QStringLiteral("none");
}

std::optional<MoreAppsSource> sourceFromString(const QString &text)
{
    for (MoreAppsSource s : {MoreAppsSource::network, MoreAppsSource::cache,
                             MoreAppsSource::bundled, MoreAppsSource::none})
        if (toString(s) == text)
            return s;
    return std::nullopt;
}

} // namespace MoreAppsKit
