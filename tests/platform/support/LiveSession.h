#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

class QProcess;

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tavelrow::live {

// True inside scripts/harness (or any X session the tests may use).
bool sessionAvailable();

// Fixture base for tests that need the live X display and accessibility bus:
// outside one they fail with a message that says how to run them.
class LiveTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// How long a live test waits for something that is bound to happen: the
// programs, buses and X server share the machine with whatever else runs, and
// on a loaded one a step that takes a blink can take many seconds. Waits
// return as soon as their condition holds, so only a failing test spends it.
constexpr int patienceMs = 60000;

// Polls `condition` every few milliseconds, letting Qt events run, until it
// holds or `timeoutMs` has passed. Returns the last answer.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = patienceMs);

// Ends a process a test started, if it still runs: SIGTERM, and SIGKILL when
// it has not ended after `graceMs`.
void stopProcess(QProcess &process, int graceMs = 5000);

} // namespace tavelrow::live
