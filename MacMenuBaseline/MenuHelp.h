#pragma once

#include <QKeySequence>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace MacMenuBaseline {

// What the Help item shows and does.
struct MenuHelp {
    QString appName;
    std::optional<QKeySequence> shortcut;
    std::function<void()> action;

    MenuHelp(QString appName, std::optional<QKeySequence> shortcut,
             std::function<void()> action);

    // A Help item without a shortcut that opens the URL in the desktop's
    // handler for it.
    MenuHelp(QString appName, QUrl url);
};

} // namespace MacMenuBaseline
