#pragma once

#include <QString>

#include <optional>

namespace MoreAppsKit {

// How a host application describes itself to the more-apps list.
struct MoreAppsConfig {
    // The host's own id in the feed; its entry is never listed.
    QString thisApp;
    // The source tag put into links to the maker's site.
    QString utmSource;
    // Sold outside the App Store; false lists App Store links only.
    bool isDirect = false;
    // The host's application id; an entry with the same bundleId is hidden.
    std::optional<QString> bundleID;
    // Whether the list may download the feed.
    bool allowsNetwork = true;

    // Without a source tag, the host's own id is used.
    MoreAppsConfig(QString thisApp, std::optional<QString> utmSource, bool isDirect,
                   std::optional<QString> bundleID, bool allowsNetwork);

    friend bool operator==(const MoreAppsConfig &, const MoreAppsConfig &) = default;
};

} // namespace MoreAppsKit
