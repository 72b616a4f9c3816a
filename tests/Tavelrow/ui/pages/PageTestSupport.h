#pragma once

#include "MoreAppsKit/MoreAppsList.h"
#include "MoreAppsKit/MoreAppsListView.h"
#include "MoreAppsKit/MoreAppsLoader.h"
#include "Tavelrow/ui/app/MoreAppsWindow.h"

namespace tavelrow::testing {

// The more-apps window of a test program shows the kit's own copy of the
// list and never downloads (tests talk to nobody but loopback).
inline void useOfflineMoreAppsList()
{
    MoreAppsWindow::setListMaker([] {
        MoreAppsKit::MoreAppsConfig config = MoreAppsWindow::config();
        config.allowsNetwork = false;
        return new MoreAppsKit::MoreAppsListView(new MoreAppsKit::MoreAppsList(
            config, MoreAppsKit::MoreAppsLoader::makeDefault(QStringLiteral("org.tavelrow.tests")),
            false));
    });
}

} // namespace tavelrow::testing
