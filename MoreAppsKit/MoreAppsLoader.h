#pragma once

#include "MoreAppsKit/HttpExchange.h"
#include "MoreAppsKit/MoreAppsFeed.h"
#include "MoreAppsKit/MoreAppsSource.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace MoreAppsKit {

// Seconds since 2001-01-01 00:00:00 UTC.
using Clock = std::function<double()>;
double systemNow();

// Gets the feed from the cached copy, the copy in the kit's resources, or the
// maker's web site. Local reads are synchronous and never use the network; a
// refresh downloads at most once per checkInterval, with conditional
// requests, and uses only a 200 answer from the feed's own host whose body
// validates. Nothing is reported: every failure ends in no feed.
//
// A plain value: copies share the same files.
struct MoreAppsLoader {
    // The metadata file: the cached body's validators and the time of the
    // last download attempt.
    struct Meta {
        std::optional<QString> etag;
        std::optional<QString> lastModified;
        std::optional<double> checkedAt;

        friend bool operator==(const Meta &, const Meta &) = default;
    };

    static constexpr int requestTimeout = 5;    // seconds without data
    static constexpr int resourceTimeout = 10;  // seconds for a whole transfer
    static constexpr int checkInterval = 86400; // seconds between downloads

    QUrl feedURL;
    QString cacheDirectory;
    std::function<std::optional<QByteArray>()> bundled;
    Clock now;
    Transport transport;

    MoreAppsLoader(QUrl feedURL, QString cacheDirectory,
                   std::function<std::optional<QByteArray>()> bundled, Clock now,
                   Transport transport);

    // Every default: the maker's feed address, the cache folder of the given
    // application id, the kit's resource copy, the system clock and the
    // process-wide HTTP client.
    static MoreAppsLoader makeDefault(const QString &appId);

    // https://<maker host>/mac/more-apps.json
    static const QUrl &defaultFeedURL();
    // <user cache folder>/<app id, or "MoreAppsKit">/MoreApps
    static QString defaultCacheDirectory(const QString &appId);
    // The bytes of the feed copy in the kit's resources.
    static std::optional<QByteArray> bundledFeed();

    std::optional<MoreAppsFeed> readCache() const;
    std::optional<MoreAppsFeed> readBundled() const;
    std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> loadLocal() const;
    bool isDue() const;

    // The downloaded feed, or none. The attempt is stamped before the request
    // goes out, so a failed attempt also counts as the day's check.
    QFuture<std::optional<MoreAppsFeed>> refresh() const;

    void writeMeta(const Meta &meta) const;
    std::optional<Meta> readMeta() const;

    // A header's value (name ignoring case) when it is 1 to 200 printable
    // ASCII characters.
    static std::optional<QString> headerValue(const HttpResponse &response,
                                              const QByteArray &name);

    // Compact JSON, keys in field order, absent values left out; none when
    // the time cannot be written as a JSON number.
    static std::optional<QByteArray> encodeMeta(const Meta &meta);
    static std::optional<Meta> decodeMeta(const QByteArray &bytes);

    QString feedPath() const;
    QString metaPath() const;
};

} // namespace MoreAppsKit
