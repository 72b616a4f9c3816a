#pragma once

namespace tavelrow::ClickRules {

// The longest time, in seconds, between a click step and a second click for
// the two to become one double-click step.
inline constexpr double doubleClickWindow = 1.0;

} // namespace tavelrow::ClickRules
