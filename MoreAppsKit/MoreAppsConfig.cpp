#include "MoreAppsKit/MoreAppsConfig.h"

namespace MoreAppsKit {

MoreAppsConfig::MoreAppsConfig(QString thisApp, std::optional<QString> utmSource, bool isDirect,
                               std::optional<QString> bundleID, bool allowsNetwork)
    : thisApp(thisApp), utmSource(utmSource.value_or(thisApp)), isDirect(isDirect),
      bundleID(std::move(bundleID)), allowsNetwork(allowsNetwork)
{
}

} // namespace MoreAppsKit
