#pragma once

#include "KitSupport/KitBundle.h"

namespace MoreAppsKit {

// The kit's own resource bundle "MoreAppsKit_MoreAppsKit", compiled in, with
// English and Spanish texts.
const KitSupport::KitBundle &kitBundle();

// One kit text in the kit's language; the key is the English text.
QString kitLocalizedString(const QString &key, const QStringList &args = {});

} // namespace MoreAppsKit
