#pragma once

#include <QColor>
#include <QString>

namespace MoreAppsKit {

// The tile colour of a tint name; any name outside the table is blue.
QColor tintColor(const QString &name);

} // namespace MoreAppsKit
