#include "TavelrowKit/ExportPictures.h"

#include "TavelrowKit/Imaging.h"

#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

namespace tavelrow {

struct ExportPictures::State {
    enum class Slot { waiting, working, ready, taken };

    QList<Step> steps;
    PictureLoader loader;
    MarkStyle style;
    Output output = Output::png;
    qsizetype window = 1;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Slot> states;
    std::vector<Prepared> results;
    qsizetype nextToStart = 0; // every step before it is working or done
    qsizetype nextToTake = 0;  // every step before it was handed out
    int helpers = 0;           // threads inside help()
    bool stopping = false;

    Prepared make(qsizetype index) const
    {
        Prepared prepared;
        try {
            std::optional<QImage> marked = ExportImages::image(steps[index], loader, style);
            if (!marked)
                return prepared;
            prepared.width = marked->width();
            if (output == Output::picture) {
                prepared.picture = std::move(marked);
            } else {
                prepared.png = Imaging::pngData(*marked);
                if (!prepared.png)
                    prepared.width = 0;
            }
        } catch (const std::bad_alloc &) {
            // Out of memory for this picture: the step goes without it, as
            // with any picture that cannot be made.
            prepared = Prepared{};
        }
        return prepared;
    }

    // The next step a helper may start, within the window; -1 for none.
    qsizetype claim()
    {
        if (stopping || nextToStart >= qsizetype(states.size())
            || nextToStart >= nextToTake + window)
            return -1;
        states[size_t(nextToStart)] = Slot::working;
        return nextToStart++;
    }

    // A helper leaves as soon as there is nothing it may start: a pool
    // thread must never sit waiting, because Qt's own painting and
    // conversions on other threads queue work on the same pool and wait for
    // it. take() starts helpers again as the window moves on.
    void help()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            const qsizetype index = claim();
            if (index < 0)
                break;
            lock.unlock();
            Prepared prepared = make(index);
            lock.lock();
            results[size_t(index)] = std::move(prepared);
            states[size_t(index)] = Slot::ready;
            changed.notify_all();
        }
        --helpers;
        changed.notify_all();
    }

    // Starts helpers on idle pool threads for the steps that may be
    // started now, one helper per such step at most.
    static void refill(const std::shared_ptr<State> &state)
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (;;) {
            {
                std::lock_guard lock(state->mutex);
                const qsizetype startable =
                    std::min<qsizetype>(qsizetype(state->states.size()), state->nextToTake + state->window)
                    - state->nextToStart;
                if (state->stopping || state->helpers >= startable)
                    return;
                ++state->helpers;
            }
            if (!pool->tryStart([state] { state->help(); })) {
                std::lock_guard lock(state->mutex);
                --state->helpers;
                state->changed.notify_all();
                return;
            }
        }
    }
};

ExportPictures::ExportPictures(const QList<Step> &steps, const PictureLoader &loader,
                               const MarkStyle &style, Output output, int window)
    : m_state(std::make_shared<State>())
{
    State &s = *m_state;
    s.steps = steps;
    s.loader = loader;
    s.style = style;
    s.output = output;
    const int cores = std::max(1, QThread::idealThreadCount());
    s.window = window > 0 ? window : std::max(2, cores);
    s.states.assign(size_t(steps.size()), State::Slot::waiting);
    s.results.resize(size_t(steps.size()));

    // Only threads that are idle now: a busy pool leaves the work to the
    // exporter's own thread instead of queueing behind other work.
    State::refill(m_state);
}

ExportPictures::~ExportPictures()
{
    State &s = *m_state;
    std::unique_lock lock(s.mutex);
    s.stopping = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.helpers == 0; });
}

ExportPictures::Prepared ExportPictures::take(qsizetype index)
{
    State &s = *m_state;
    std::unique_lock lock(s.mutex);
    if (index < s.nextToTake || index >= qsizetype(s.states.size()))
        return {};
    // Steps skipped by the caller are dropped, so the window moves on.
    for (qsizetype skipped = s.nextToTake; skipped < index; ++skipped) {
        if (s.states[size_t(skipped)] == State::Slot::ready) {
            s.results[size_t(skipped)] = {};
            s.states[size_t(skipped)] = State::Slot::taken;
        }
    }
    if (s.states[size_t(index)] == State::Slot::waiting) {
        // Nobody has started it: make it here. Steps before it that were
        // never started are not needed any more.
        for (qsizetype i = s.nextToStart; i <= index; ++i)
            s.states[size_t(i)] = State::Slot::taken;
        s.nextToStart = index + 1;
        s.nextToTake = index + 1;
        lock.unlock();
        State::refill(m_state);
        return s.make(index);
    }
    s.changed.wait(lock, [&] { return s.states[size_t(index)] == State::Slot::ready; });
    Prepared prepared = std::move(s.results[size_t(index)]);
    s.results[size_t(index)] = {};
    s.states[size_t(index)] = State::Slot::taken;
    s.nextToTake = index + 1;
    lock.unlock();
    State::refill(m_state);
    return prepared;
}

} // namespace tavelrow
