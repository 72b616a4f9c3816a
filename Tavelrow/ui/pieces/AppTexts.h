#pragma once

#include <QString>

// Texts more than one page shows: where the recordings live and which
// network requests the program makes. Worked out when asked, so they follow
// the environment and the build settings.
namespace tavelrow::AppTexts {

// A path as the user reads it: the home folder shown as "~".
QString pathForDisplay(const QString &path);
// The folder holding the recordings and the settings, e.g.
// "~/.local/share/Tavelrow".
QString dataFolderForDisplay();

// The maker's web site, e.g. "tavelrow.org".
QString webSiteHost();
// The host the update check asks; empty when the program was built without
// an update check.
QString updateHost();
// The maker's support e-mail address.
QString supportAddress();
// The address of the program's page on the maker's web site.
QString productPage();

} // namespace tavelrow::AppTexts
