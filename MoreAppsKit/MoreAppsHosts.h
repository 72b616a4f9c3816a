#pragma once

#include <QString>

// The three hosts the more-apps kit knows, set when the kit is built.
namespace MoreAppsKit::MoreAppsHosts {

// The maker's web site (also accepted with "www." in front).
QString makerHost();
// The App Store's web host.
QString appStoreHost();
// The outside web store; it and any of its sub-domains may be linked.
QString outsideStoreDomain();

} // namespace MoreAppsKit::MoreAppsHosts
