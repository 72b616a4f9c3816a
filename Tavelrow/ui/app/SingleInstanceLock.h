#pragma once

#include <QString>

namespace tavelrow {

// The lock file that marks the running program. It is held with an advisory
// lock of the system, which lets go when its holder ends, however it ends:
// a file left behind by a crash (empty, half written, naming a process long
// gone) holds nobody back, because what the file says plays no part. Only a
// regular file is used; anything else at the path (a folder, a link, a named
// pipe) is reported, never opened in a way that could wait or lead elsewhere.
class SingleInstanceLock {
public:
    enum class State {
        held, // this object holds the lock
        busy, // a running process holds it
        unusable, // the path cannot be a lock file; problem() says why
    };

    explicit SingleInstanceLock(QString path);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // Never waits. Holding already, it stays held.
    State tryLock();

    QString path() const { return m_path; }
    // "<path>: <what is wrong>" after tryLock() found it unusable.
    QString problem() const { return m_problem; }

private:
    QString m_path;
    QString m_problem;
    int m_fd = -1;
};

} // namespace tavelrow
