#pragma once

#include <QString>

#include <optional>

namespace MoreAppsKit {

// A URL reference split into its parts by the strict RFC 3986 grammar: only
// ASCII characters the grammar allows, well-formed percent escapes, a numeric
// port. Parts are kept exactly as written.
struct UrlParts {
    std::optional<QString> scheme;
    std::optional<QString> userInfo;
    std::optional<QString> host; // present whenever there is an authority
    std::optional<QString> port;
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;

    static std::optional<UrlParts> parse(const QString &text);
    QString toString() const;

    friend bool operator==(const UrlParts &, const UrlParts &) = default;
};

} // namespace MoreAppsKit
