#pragma once

#include "KitSupport/KitBundle.h"

namespace MacMenuBaseline {

// The kit's own resource bundle "LantriKit_MacMenuBaseline", compiled in, with
// English and Spanish texts.
const KitSupport::KitBundle &kitBundle();

// One kit text in the kit's language; the key is the English text.
QString kitLocalizedString(const QString &key, const QStringList &args = {});

} // namespace MacMenuBaseline
