#pragma once

#include <QString>
#include <functional>

namespace tavelrow {

// Opens (or brings to the front) the user interface's window with the given
// id; the main window's id is "main".
using WindowOpenAction = std::function<void(const QString &windowID)>;

// The process-wide slot holding the window-opening action. The user interface
// fills it each time its status item or main window is shown, replacing what
// it held; it is never emptied. Main thread only.
WindowOpenAction &windowOpener();

// The one way to show the main window: calls the stored action with "main".
// Before the user interface has stored an action nothing opens. The action
// itself raises and activates the window: a Linux desktop has no separate
// application activation nor a Dock icon to show.
void openMainWindow();

} // namespace tavelrow
