#pragma once

#include "TavelrowKit/Date.h"
#include "TavelrowKit/Step.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace tavelrow {

// The step recorder as the application model uses it. The real one watches
// global input; tests drive a fake.
class RecorderPort {
public:
    // A finished step with its PNG picture (none for typing steps and for
    // clicks whose picture failed).
    using StepHandler = std::function<void(Step, std::optional<QByteArray>)>;
    // The time of the second click of a double click.
    using DoubleClickHandler = std::function<void(Date)>;

    virtual ~RecorderPort() = default;

    // Set before every start; the handlers stay set after stop so jobs still
    // queued deliver their results (through the handlers set at that time).
    virtual void configure(int maxWidth, bool recordTyping, StepHandler onStep,
                           DoubleClickHandler onDoubleClick) = 0;
    // Starts watching; false when nothing could be watched.
    virtual bool start() = 0;
    // Stops watching; jobs already queued still run.
    virtual void stop() = 0;
    // Runs `then` on the GUI thread once every job queued so far has
    // finished (right away when none is pending), and before any job queued
    // after this call delivers.
    virtual void afterQueuedJobs(std::function<void()> then) = 0;
};

} // namespace tavelrow
