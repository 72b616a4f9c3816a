#include "MoreAppsKit/KitResources.h"

// The resources sit in a static library; naming their initialiser here makes
// sure the linker keeps them.
static void initKitResources()
{
    Q_INIT_RESOURCE(MoreAppsKitResources);
}

namespace MoreAppsKit {

const KitSupport::KitBundle &kitBundle()
{
    static const KitSupport::KitBundle bundle(QStringLiteral("MoreAppsKit_MoreAppsKit"),
                                              {QStringLiteral("en"), QStringLiteral("es")},
                                              initKitResources);
    return bundle;
}

QString kitLocalizedString(const QString &key, const QStringList &args)
{
    return kitBundle().localizedString(key, args);
}

} // namespace MoreAppsKit
