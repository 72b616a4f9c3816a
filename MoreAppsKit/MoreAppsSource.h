#pragma once

#include <QString>

#include <optional>

namespace MoreAppsKit {

// Where the list on screen came from.
enum class MoreAppsSource { network, cache, bundled, none };

QString toString(MoreAppsSource source);
std::optional<MoreAppsSource> sourceFromString(const QString &text);

} // namespace MoreAppsKit
