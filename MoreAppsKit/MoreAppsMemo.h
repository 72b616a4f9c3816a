#pragma once

#include "MoreAppsKit/MoreAppsFeed.h"
#include "MoreAppsKit/MoreAppsSource.h"

#include <optional>
#include <utility>

namespace MoreAppsKit {

// The last whole (unfiltered) feed with where it came from, so a list made
// later starts from it without reading files. Main thread only; never
// emptied.
class MoreAppsMemo {
public:
    // The one memo of the process.
    static MoreAppsMemo &shared();

    const std::optional<std::pair<MoreAppsFeed, MoreAppsSource>> &value() const { return m_value; }
    void store(MoreAppsFeed feed, MoreAppsSource source);

private:
    std::optional<std::pair<MoreAppsFeed, MoreAppsSource>> m_value;
};

} // namespace MoreAppsKit
