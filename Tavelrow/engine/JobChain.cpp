#include "Tavelrow/engine/JobChain.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace tavelrow {

JobChain::JobChain(QObject *parent) : QObject(parent) {}

void JobChain::enqueue(Job job)
{
    m_jobs.push_back(std::move(job));
    scheduleNext();
}

void JobChain::afterQueuedJobs(std::function<void()> then)
{
    if (isIdle()) {
        then();
        return;
    }
    enqueue([then = std::move(then)](Done done) {
        then();
        done();
    });
}

void JobChain::scheduleNext()
{
    if (m_running || m_scheduled || m_jobs.empty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &JobChain::runNext);
}

void JobChain::runNext()
{
    m_scheduled = false;
    if (m_running || m_jobs.empty())
        return;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_running = true;

    // A job that calls done twice must not start two successors.
    auto finished = std::make_shared<bool>(false);
    QPointer<JobChain> self(this);
    job([self, finished] {
        if (*finished || !self)
            return;
        *finished = true;
        self->m_running = false;
        self->scheduleNext();
    });
}

} // namespace tavelrow
