#include "Tavelrow/ui/pieces/AppTexts.h"

#include "MoreAppsKit/MoreAppsHosts.h"
#include "Tavelrow/engine/AppPaths.h"

#include <QDir>
#include <QUrl>

namespace tavelrow::AppTexts {

QString pathForDisplay(const QString &path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString clean = QDir::cleanPath(path);
    if (home.isEmpty() || home == QStringLiteral("/"))
        return clean;
    if (clean == home)
        return QStringLiteral("~");
    if (clean.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + clean.mid(home.size());
    return clean;
}

QString dataFolderForDisplay()
{
    return pathForDisplay(AppPaths::dataFolder());
}

QString webSiteHost()
{
    return MoreAppsKit::MoreAppsHosts::makerHost();
}

QString updateHost()
{
#ifdef TAVELROW_UPDATE_FEED
    return QUrl(QStringLiteral(TAVELROW_UPDATE_FEED)).host();
#else
    return QString();
#endif
}

QString supportAddress()
{
    return QStringLiteral(TAVELROW_SUPPORT_ADDRESS);
}

QString productPage()
{
    return QStringLiteral("https://") + webSiteHost() + QStringLiteral(TAVELROW_PRODUCT_PAGE_PATH);
}

} // namespace tavelrow::AppTexts
