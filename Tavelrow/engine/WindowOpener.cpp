#include "Tavelrow/engine/WindowOpener.h"

namespace tavelrow {

WindowOpenAction &windowOpener()
{
    static WindowOpenAction slot;
    return slot;
}

void openMainWindow()
{
    // Copied first so an action that stores a new opener while it runs is
    // not destroyed under itself.
    const WindowOpenAction action = windowOpener();
    if (action)
        action(QStringLiteral("main"));
}

} // namespace tavelrow
