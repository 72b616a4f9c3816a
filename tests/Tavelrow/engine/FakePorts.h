#pragma once

// Stand-ins for the recorder and the hot key, so the application model runs
// without a display. The permissions and desktop services have their fakes
// beside the platform interfaces.

#include "Tavelrow/engine/ports/HotkeyPort.h"
#include "Tavelrow/engine/ports/RecorderPort.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>
#include <optional>

namespace tavelrow::fakes {

class FakeHotkey : public HotkeyPort {
public:
    struct Registration {
        quint32 keyCode = 0;
        quint32 modifiers = 0;
        friend bool operator==(const Registration &, const Registration &) = default;
    };

    // What the next registrations answer.
    bool accept = true;
    // Every registration asked for, refused ones included.
    QList<Registration> requests;
    // The shortcut active now, if any.
    std::optional<Registration> active;
    int unregisterCount = 0;

    bool registerHotkey(quint32 keyCode, quint32 modifiers, std::function<void()> handler) override
    {
        requests.append({keyCode, modifiers});
        // Like the real one: the previous shortcut goes first.
        active.reset();
        m_handler = nullptr;
        if (!accept)
            return false;
        active = Registration{keyCode, modifiers};
        m_handler = std::move(handler);
        return true;
    }

    void unregisterHotkey() override
    {
        ++unregisterCount;
        active.reset();
        m_handler = nullptr;
    }

    void setLostHandler(std::function<void()> handler) override { m_lostHandler = std::move(handler); }

    // The user pressing the active shortcut.
    void press()
    {
        if (m_handler)
            m_handler();
    }

    // The active shortcut stops working by itself (a keyboard change).
    void lose()
    {
        if (!active)
            return;
        active.reset();
        m_handler = nullptr;
        if (m_lostHandler)
            m_lostHandler();
    }

private:
    std::function<void()> m_handler;
    std::function<void()> m_lostHandler;
};

class FakeRecorder : public RecorderPort {
public:
    bool startResult = true;
    int maxWidth = 0;
    bool recordTyping = false;
    StepHandler onStep;
    DoubleClickHandler onDoubleClick;
    bool watching = false;
    int startCount = 0;
    int stopCount = 0;
    // When true, queued jobs wait for finishJobs(); otherwise they run at once.
    bool holdJobs = false;

    void configure(int width, bool typing, StepHandler step, DoubleClickHandler doubleClick) override
    {
        maxWidth = width;
        recordTyping = typing;
        onStep = std::move(step);
        onDoubleClick = std::move(doubleClick);
    }
    bool start() override
    {
        ++startCount;
        watching = startResult;
        return startResult;
    }
    void stop() override
    {
        ++stopCount;
        watching = false;
    }
    void afterQueuedJobs(std::function<void()> then) override
    {
        if (m_chain.isEmpty())
            then();
        else
            m_chain.append(std::move(then));
    }

    // A click or key seen while watching: a job that, like the real
    // recorder's, delivers through the handler set when it runs. Ignored
    // when not watching.
    void step(Step step, std::optional<QByteArray> png = std::nullopt)
    {
        if (!watching)
            return;
        queue([this, step = std::move(step), png = std::move(png)] {
            if (onStep)
                onStep(step, png);
        });
    }
    // The second click of a double click.
    void secondClick(Date time)
    {
        if (!watching)
            return;
        queue([this, time] {
            if (onDoubleClick)
                onDoubleClick(time);
        });
    }
    int pendingJobs() const { return int(m_chain.size()); }
    // Runs the held jobs, and the waiters queued behind them, in order.
    void finishJobs()
    {
        while (!m_chain.isEmpty())
            m_chain.takeFirst()();
    }

private:
    void queue(std::function<void()> job)
    {
        m_chain.append(std::move(job));
        if (!holdJobs)
            finishJobs();
    }

    QList<std::function<void()>> m_chain;
};

} // namespace tavelrow::fakes
