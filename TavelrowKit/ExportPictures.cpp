#include "TavelrowKit/ExportPictures.h"

#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/MarkedPng.h"
#include "TavelrowKit/StepRenderer.h"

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
    qsizetype nextToTake = 0; // every step before it was handed out
    int helpers = 0; // threads inside help()
    bool stopping = false;
    // Memory: what the ready pictures take, and about what making one
    // takes (-1 until the first one was made, never 0), so that the pictures being
    // made and those waiting stay within `maxBytes` together.
    qint64 maxBytes = 0;
    qint64 readyBytes = 0;
    qint64 perPicture = -1;
    int working = 0; // pictures helpers are making

    static qint64 bytesOf(const Prepared &prepared)
    {
        return (prepared.png ? prepared.png->size() : 0)
            + (prepared.picture ? prepared.picture->sizeInBytes() : 0);
    }

    // How many more pictures helpers may start now.
    qsizetype startable() const
    {
        if (stopping)
            return 0;
        const qsizetype byCount =
            std::min<qsizetype>(qsizetype(states.size()), nextToTake + window) - nextToStart;
        if (byCount <= 0)
            return 0;
        // One picture first tells what a picture takes.
        if (perPicture < 0)
            return working == 0 ? 1 : 0;
        const qint64 room = maxBytes - readyBytes - qint64(working) * perPicture;
        return std::min<qsizetype>(byCount, std::max<qint64>(0, room / perPicture));
    }

    // Notes what one picture took. A step without a picture took nothing
    // and says nothing about the next picture.
    void measured(qint64 held, const Prepared &prepared)
    {
        const qint64 took = std::max(held, bytesOf(prepared));
        if (took > 0)
            perPicture = took;
    }

    // Makes one step's picture; `held` gets about the most memory the work
    // held at once, beyond the result.
    Prepared make(qsizetype index, qint64 &held) const
    {
        Prepared prepared;
        held = 0;
        try {
            const Step &step = steps[index];
            std::optional<StoredPicture> stored = ExportImages::stored(step, loader);
            if (!stored)
                return prepared;
            if (output == Output::png && stored->isFile()) {
                // A band at a time, when the file allows it.
                const QByteArray &file = stored->fileBytes();
                if (std::optional<MarkedPng::Result> result = MarkedPng::encode(
                        file, step.click, step.redactions, style, Imaging::largestPicture)) {
                    held = file.size() + (result->png ? MarkedPng::workingBytes(result->width) : 0);
                    prepared.png = std::move(result->png);
                    prepared.width = prepared.png ? result->width : 0;
                    return prepared;
                }
            }
            std::optional<QImage> picture = std::move(*stored).decoded();
            if (!picture || picture->isNull())
                return prepared;
            held = picture->sizeInBytes();
            std::optional<QImage> marked =
                StepRenderer::render(std::move(*picture), step.click, step.redactions, style);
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
        if (startable() <= 0)
            return -1;
        states[size_t(nextToStart)] = Slot::working;
        ++working;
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
            qint64 held = 0;
            Prepared prepared = make(index, held);
            lock.lock();
            --working;
            measured(held, prepared);
            if (index < nextToTake) {
                // The exporter went past this step meanwhile: nobody will
                // take it, so it holds neither memory nor room.
                states[size_t(index)] = Slot::taken;
            } else {
                readyBytes += bytesOf(prepared);
                results[size_t(index)] = std::move(prepared);
                states[size_t(index)] = Slot::ready;
            }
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
                if (state->helpers >= state->startable())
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
                               const MarkStyle &style, Output output, int window, qint64 maxBytes)
    : m_state(std::make_shared<State>())
{
    State &s = *m_state;
    s.steps = steps;
    s.loader = loader;
    s.style = style;
    s.output = output;
    const int cores = std::max(1, QThread::idealThreadCount());
    // Twice the cores: a slow picture at the front holds up the others
    // less, since they may run that far ahead of it.
    s.window = window > 0 ? window : 2 * cores;
    s.maxBytes = maxBytes;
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
    // Steps skipped by the caller are dropped, so the window moves on; those
    // still being made are dropped by their helpers.
    for (qsizetype skipped = s.nextToTake; skipped < index; ++skipped) {
        if (s.states[size_t(skipped)] == State::Slot::ready) {
            s.readyBytes -= State::bytesOf(s.results[size_t(skipped)]);
            s.results[size_t(skipped)] = {};
            s.states[size_t(skipped)] = State::Slot::taken;
        }
    }
    s.nextToTake = index;
    if (s.states[size_t(index)] == State::Slot::waiting) {
        // Nobody has started it: make it here. Steps before it that were
        // never started are not needed any more.
        for (qsizetype i = s.nextToStart; i <= index; ++i)
            s.states[size_t(i)] = State::Slot::taken;
        s.nextToStart = index + 1;
        s.nextToTake = index + 1;
        lock.unlock();
        State::refill(m_state);
        qint64 held = 0;
        Prepared prepared = s.make(index, held);
        lock.lock();
        s.measured(held, prepared);
        lock.unlock();
        // What it took may let more helpers start.
        State::refill(m_state);
        return prepared;
    }
    s.changed.wait(lock, [&] { return s.states[size_t(index)] == State::Slot::ready; });
    Prepared prepared = std::move(s.results[size_t(index)]);
    s.readyBytes -= State::bytesOf(prepared);
    s.results[size_t(index)] = {};
    s.states[size_t(index)] = State::Slot::taken;
    s.nextToTake = index + 1;
    lock.unlock();
    State::refill(m_state);
    return prepared;
}

} // namespace tavelrow
