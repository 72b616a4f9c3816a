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
        : deadline_(milliseconds)
    {
    }

    bool allows() const { return !deadline_.hasExpired(); }

private:
    QDeadlineTimer deadline_;
};

} // namespace tavelrow
