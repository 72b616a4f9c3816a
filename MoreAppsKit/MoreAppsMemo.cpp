#include "MoreAppsKit/MoreAppsMemo.h"

namespace MoreAppsKit {

MoreAppsMemo &MoreAppsMemo::shared()
{
    static MoreAppsMemo memo;
    return memo;
}

void MoreAppsMemo::store(MoreAppsFeed feed, MoreAppsSource source)
{
    m_value = std::pair{std::move(feed), source};
}

} // namespace MoreAppsKit
