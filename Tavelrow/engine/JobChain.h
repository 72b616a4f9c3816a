#pragma once

#include <QObject>
#include <deque>
#include <functional>

namespace tavelrow {

// Runs jobs one at a time on the GUI thread, in the order they were queued.
// A job may finish later than it returns (after work off the thread); it
// says so by calling the `done` it is given, and the next job starts only
// then. Jobs always start from the event loop, never inside enqueue().
class JobChain final : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    using Job = std::function<void(Done done)>;

    explicit JobChain(QObject *parent = nullptr);

    void enqueue(Job job);

    // Runs `then` once every job queued so far has finished: right away when
    // none is pending, else as a job of its own at the end of the chain.
    void afterQueuedJobs(std::function<void()> then);

    bool isIdle() const { return !m_running && m_jobs.empty(); }

private:
    void scheduleNext();
    void runNext();

    std::deque<Job> m_jobs;
    bool m_running = false;
    bool m_scheduled = false;
};

} // namespace tavelrow
