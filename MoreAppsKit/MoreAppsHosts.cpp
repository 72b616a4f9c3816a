#include "MoreAppsKit/MoreAppsHosts.h"

namespace MoreAppsKit::MoreAppsHosts {

QString makerHost()
{
    return QStringLiteral(MOREAPPS_MAKER_HOST).toLower();
}

QString appStoreHost()
{
    return QStringLiteral(MOREAPPS_APP_STORE_HOST).toLower();
}

QString outsideStoreDomain()
{
    return QStringLiteral(MOREAPPS_OUTSIDE_STORE_DOMAIN).toLower();
}

} // namespace MoreAppsKit::MoreAppsHosts
