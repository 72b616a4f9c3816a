#include "MacMenuBaseline/MenuHelp.h"

#include <QDesktopServices>

namespace MacMenuBaseline {

MenuHelp::MenuHelp(QString appName, std::optional<QKeySequence> shortcut,
                   std::function<void()> action)
    : appName(std::move(appName)), shortcut(std::move(shortcut)), action(std::move(action))
{
}

MenuHelp::MenuHelp(QString appName, QUrl url)
    : appName(std::move(appName)),
      action([url = std::move(url)] { QDesktopServices::openUrl(url); })
{
}

} // namespace MacMenuBaseline
