#pragma once

#include <QDeadlineTimer>

namespace tavelrow {

// The time one whole read may take. Every accessibility message of the read
// asks first; once the time is spent the rest of the read comes back absent,
// so an application that hangs delays the recorder by about this much and no
// more.
class ReadBudget {
public:
    explicit ReadBudget(int milliseconds)
        : m_deadline(milliseconds)
    {
    }

    bool allows() const { return !m_deadline.hasExpired(); }
    // What is left of it, in milliseconds.
    int remainingMs() const { return int(m_deadline.remainingTime()); }

private:
    QDeadlineTimer m_deadline;
};

} // namespace tavelrow
