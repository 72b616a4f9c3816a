#pragma once

#include <QtGlobal>

#include <optional>

namespace tavelrow {

// Tells whether a key press starts a new typing step: a run lasts while keys
// go to the same field.
struct TypingTracker {
    // Identity of the field that received the running typing run; absent when
    // no run is open.
    std::optional<qint64> current;

    // Whether this key press starts a new typing step; also moves the run.
    // `suppressed`: the press carries a shortcut modifier (run left alone).
    // `resetRun`: secure keyboard entry is on (run closed).
    // `secure`: the focused field is a password field (run left alone).
    bool observe(qint64 target, std::optional<bool> secure, bool resetRun, bool suppressed);

    // Closes the running run.
    void reset() { current.reset(); }

    friend bool operator==(const TypingTracker &, const TypingTracker &) = default;
};

} // namespace tavelrow
