#pragma once

#include <functional>

namespace MacMenuBaseline {

// What the Close Window command does. Main thread only.
struct CloseWindowAction {
    std::function<void()> run;

    // Asks the active window to close, as its close button would, so the
    // window may refuse. Does nothing when no window is active.
    static CloseWindowAction standard();

    // Closes the active window through CloseGuard::shared().
    static CloseWindowAction guarded();
};

} // namespace MacMenuBaseline
