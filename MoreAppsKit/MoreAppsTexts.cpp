#include "MoreAppsKit/MoreAppsTexts.h"

#include "MoreAppsKit/KitResources.h"
#include "MoreAppsKit/MoreAppsHosts.h"
#include "MoreAppsKit/MoreAppsValidator.h"

namespace MoreAppsKit {

QString moreAppsWindowTitle()
{
    return kitLocalizedString(QStringLiteral("More Mac Apps"));
}

QString moreAppsMenuTitle()
{
    return kitLocalizedString(QStringLiteral("More Mac Apps…"));
}

QString moreAppsAboutLine(const QString &appName)
{
    return kitLocalizedString(
        QStringLiteral("%1 is made by Ostrilo, who also make other small Mac apps."), {appName});
}

namespace MoreAppsTexts {

QString footer(bool isDirect, const QString &language)
{
    if (!isDirect)
        return kitBundle().localizedStringIn(language,
                                             QStringLiteral("Each one opens in the App Store."));
    return kitBundle().localizedStringIn(
        language, QStringLiteral("App Store apps open in the App Store; the others open on %1."),
        {MoreAppsHosts::makerHost()});
}

QString rowLabel(const MoreAppsEntry &entry, const QString &language)
{
    const QString name = entry.nameIn(language);
    if (entry.isAppStore())
        return kitBundle().localizedStringIn(language, QStringLiteral("Opens %1 in the App Store"),
                                             {name});
    if (entry.isMakerSite())
        return kitBundle().localizedStringIn(language, QStringLiteral("Opens %1 on %2"),
                                             {name, MoreAppsHosts::makerHost()});
    return kitBundle().localizedStringIn(language, QStringLiteral("Opens %1 in your browser"),
                                         {name});
}

QString seeAllTitle(const QString &language)
{
    return kitBundle().localizedStringIn(language, QStringLiteral("See all Mac apps on %1"),
                                         {MoreAppsHosts::makerHost()});
}

} // namespace MoreAppsTexts

QUrl seeAllMacAppsURL(const QString &sourceTag)
{
    const QString tag = isSlug(sourceTag) ? sourceTag : QStringLiteral("mac-app");
    return QUrl(QStringLiteral("https://") + MoreAppsHosts::makerHost() + QStringLiteral("/mac?")
                    + utmQuery(tag) + QStringLiteral("&utm_content=all"),
                QUrl::StrictMode);
}

} // namespace MoreAppsKit
