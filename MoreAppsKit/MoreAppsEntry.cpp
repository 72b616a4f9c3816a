#include "MoreAppsKit/MoreAppsFeed.h"

#include "MoreAppsKit/MoreAppsHosts.h"
#include "MoreAppsKit/MoreAppsValidator.h"
#include "MoreAppsKit/UrlParts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace MoreAppsKit {

MoreAppsEntry::MoreAppsEntry(QString id, QString name, QString detail, QString symbol,
                             QString tint, QString url, std::optional<QString> bundleId,
                             std::optional<QMap<QString, Localized>> localized)
    : id(std::move(id)), name(std::move(name)), detail(std::move(detail)),
      symbol(std::move(symbol)), tint(std::move(tint)), url(std::move(url)),
      bundleId(std::move(bundleId)), localized(std::move(localized))
{
}

namespace {

std::optional<QString> lowerHost(const QString &url)
{
    const std::optional<UrlParts> parts = UrlParts::parse(url);
    if (!parts || !parts->host || parts->host->isEmpty())
        return std::nullopt;
    return parts->host->toLower();
}

} // namespace

bool MoreAppsEntry::isAppStore() const
{
    return lowerHost(url) == MoreAppsHosts::appStoreHost();
}

bool MoreAppsEntry::isMakerSite() const
{
    const std::optional<QString> host = lowerHost(url);
    const QString maker = MoreAppsHosts::makerHost();
    return host && (*host == maker || *host == QStringLiteral("www.") + maker);
}

QString MoreAppsEntry::nameIn(const QString &language) const
{
    if (localized) {
        const auto it = localized->constFind(language);
        if (it != localized->cend() && it->name)
            return *it->name;
    }
    return name;
}

QString MoreAppsEntry::detailIn(const QString &language) const
{
    if (localized) {
        const auto it = localized->constFind(language);
        if (it != localized->cend() && it->detail)
            return *it->detail;
    }
    return detail;
}

QString utmQuery(const QString &sourceTag)
{
    return QStringLiteral("utm_source=") + sourceTag
        + QStringLiteral("&utm_medium=mac-app&utm_campaign=more-apps");
}

std::optional<QUrl> MoreAppsEntry::link(const QString &sourceTag) const
{
    std::optional<UrlParts> parts = UrlParts::parse(url);
    if (!parts)
        return std::nullopt;
    if (isMakerSite() && isSlug(sourceTag))
        parts->query = utmQuery(sourceTag);
    const QUrl built(parts->toString(), QUrl::StrictMode);
    if (!built.isValid() || built.isEmpty())
        return std::nullopt;
    return built;
}

QByteArray toJson(const MoreAppsFeed &feed)
{
    QJsonArray apps;
    for (const MoreAppsEntry &app : feed.apps) {
        QJsonObject o{{"id", app.id},         {"name", app.name}, {"detail", app.detail},
                      {"symbol", app.symbol}, {"tint", app.tint}, {"url", app.url}};
        if (app.bundleId)
            o.insert("bundleId", *app.bundleId);
        if (app.localized) {
            QJsonObject languages;
            for (auto it = app.localized->begin(); it != app.localized->end(); ++it) {
                QJsonObject texts;
                if (it->name)
                    texts.insert("name", *it->name);
                if (it->detail)
                    texts.insert("detail", *it->detail);
                languages.insert(it.key(), texts);
            }
            o.insert("localized", languages);
        }
        apps.append(o);
    }
    return QJsonDocument(QJsonObject{{"schema", feed.schema}, {"apps", apps}})
        .toJson(QJsonDocument::Compact);
}

} // namespace MoreAppsKit
