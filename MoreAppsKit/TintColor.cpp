#include "MoreAppsKit/TintColor.h"

#include <QHash>

namespace MoreAppsKit {

QColor tintColor(const QString &name)
{
    static const QHash<QString, QColor> colours{
        {"red", QColor(255, 59, 48)},     {"orange", QColor(255, 149, 0)},
        {"yellow", QColor(255, 204, 0)},  {"green", QColor(52, 199, 89)},
        {"mint", QColor(0, 199, 190)},    {"teal", QColor(48, 176, 199)},
        {"cyan", QColor(50, 173, 230)},   {"indigo", QColor(88, 86, 214)},
        {"purple", QColor(175, 82, 222)}, {"pink", QColor(255, 45, 85)},
        {"brown", QColor(162, 132, 94)},  {"gray", QColor(142, 142, 147)},
    };
    return colours.value(name, QColor(0, 122, 255));
}

} // namespace MoreAppsKit
