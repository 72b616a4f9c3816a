#pragma once

#include "MoreAppsKit/MoreAppsFeed.h"

#include <QString>
#include <QUrl>

namespace MoreAppsKit {

// Kit texts for a host's window title, menu item and about line, in the
// kit's language.
QString moreAppsWindowTitle();
QString moreAppsMenuTitle();
QString moreAppsAboutLine(const QString &appName);

// The texts of the list view in a given language.
namespace MoreAppsTexts {

// Under the list: where the links lead.
QString footer(bool isDirect, const QString &language);

// What a row says to assistive technology: where its link opens, with the
// entry's name in that language.
QString rowLabel(const MoreAppsEntry &entry, const QString &language);

// The title of the last row of direct builds.
QString seeAllTitle(const QString &language);

} // namespace MoreAppsTexts

// The maker's page of all its applications, tagged with the source tag when
// it is a valid slug, else with "mac-app".
QUrl seeAllMacAppsURL(const QString &sourceTag);

} // namespace MoreAppsKit
