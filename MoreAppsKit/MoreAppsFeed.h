#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace MoreAppsKit {

// One application in the maker's feed.
struct MoreAppsEntry {
    // Per-language replacements of the name and the detail.
    struct Localized {
        std::optional<QString> name;
        std::optional<QString> detail;

        friend bool operator==(const Localized &, const Localized &) = default;
    };

    QString id;
    QString name;
    QString detail;
    QString symbol;
    QString tint;
    QString url;
    std::optional<QString> bundleId;
    std::optional<QMap<QString, Localized>> localized;

    MoreAppsEntry() = default;
    MoreAppsEntry(QString id, QString name, QString detail, QString symbol, QString tint,
                  QString url, std::optional<QString> bundleId,
                  std::optional<QMap<QString, Localized>> localized);

    // The link goes to the App Store's web host.
    bool isAppStore() const;
    // The link goes to the maker's web site.
    bool isMakerSite() const;

    // The name and the detail to show in a language: its replacement when the
    // feed has one under exactly that code, else the base text.
    QString nameIn(const QString &language) const;
    QString detailIn(const QString &language) const;

    // The page to open. Links to the maker's site are tagged with the source
    // tag when it is a valid slug; every other link is returned unchanged.
    std::optional<QUrl> link(const QString &sourceTag) const;

    friend bool operator==(const MoreAppsEntry &, const MoreAppsEntry &) = default;
};

// The whole feed document.
struct MoreAppsFeed {
    int schema = 1;
    QList<MoreAppsEntry> apps;

    friend bool operator==(const MoreAppsFeed &, const MoreAppsFeed &) = default;
};

// The document form of a feed, absent optional values left out.
QByteArray toJson(const MoreAppsFeed &feed);

// The query put on links to the maker's site.
QString utmQuery(const QString &sourceTag);

} // namespace MoreAppsKit
