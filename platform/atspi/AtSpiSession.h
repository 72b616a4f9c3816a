#pragma once

namespace tavelrow::AtSpiSession {

// Every accessibility message waits at most this long for an answer.
inline constexpr int messageTimeoutMs = 400;

// Connects to the accessibility bus once per process and sets the message
// time-out. False when the bus cannot be reached. GUI thread only.
bool ensureStarted();

} // namespace tavelrow::AtSpiSession
