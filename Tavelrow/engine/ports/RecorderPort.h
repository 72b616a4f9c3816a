#pragma once

#include "TavelrowKit/Date.h"
#include "TavelrowKit/Step.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace tavelrow {

// The step recorder as the application model uses it: the engine's own
// recorder (StepRecorder) seen through the few calls the model makes, so the
// model can be tested with a fake that delivers made-up steps.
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
