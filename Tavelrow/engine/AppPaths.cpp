#include "Tavelrow/engine/AppPaths.h"

#include <QStandardPaths>

namespace tavelrow::AppPaths {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavelrow");
}

QString storeRoot()
{
    return dataFolder() + QStringLiteral("/Recordings");
}

QString configFile()
{
    return dataFolder() + QStringLiteral("/config.json");
}

} // namespace tavelrow::AppPaths
