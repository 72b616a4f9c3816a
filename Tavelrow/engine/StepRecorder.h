#pragma once

#include "Tavelrow/engine/JobChain.h"
#include "Tavelrow/engine/ports/RecorderPort.h"
#include "TavelrowKit/Date.h"
#include "TavelrowKit/TypingTracker.h"
#include "platform/ElementHit.h"
#include "platform/GlobalInput.h"
#include "platform/StillCapture.h"
#include "platform/WindowHit.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QObject>

namespace tavelrow {

class ElementSource;
class Permissions;
class PointerRest;
struct RestRead;
class RunningApplications;
class SecureInput;
class WindowLookup;

// Watches mouse and key presses aimed at other applications while a
// recording is live and turns them into steps: every click into a click
// step with a still picture, every switch of typing to another field into
// one typing step, and the second click of a double click into a hand-off
// that lets the model turn the step before it into a double-click step.
//
// What lies under a click (window, control, application) is read when the
// press arrives, and its picture is taken then too: menus close and dialogs
// go right after a click. Windows mapped after the press (a popup the press
// opened) are left out of that read: they were not what was pressed; a menu
// or list the press landed on that has gone by then (a tap closes it on the
// release) is named only from what was read of it while it showed, never by
// what shows there afterwards. What was read where the pointer came to rest
// before the press (a person aims first) answers for a press whose dialog,
// menu or popover went before the press was read, picture included.
// Pictures of several clicks are encoded side by
// side, but the steps are handed on by jobs that run one at a time in press
// order, each waiting for its own picture, so results reach the callbacks
// in the order of the user's actions.
class StepRecorder final : public QObject, public RecorderPort {
    Q_OBJECT
public:
    // The services it reads from; they must outlive the recorder.
    struct Services {
        GlobalInput &input;
        WindowLookup &windows;
        ElementSource &elements;
        StillCapture &capture;
        RunningApplications &applications;
        SecureInput &secureInput;
        Permissions &permissions;
        Clock clock = systemClock();
        qint32 ownPid = 0; // 0: this process
        // How long a typing step waits for its field's application to say
        // the keys went into it, before it is judged without that word.
        int typingConfirmMs = 1000;
        // What lay under the pointer when it came to rest, for presses whose
        // target has gone by the time they are read; none when absent.
        PointerRest *rest = nullptr;
    };

    explicit StepRecorder(Services services, QObject *parent = nullptr);
    ~StepRecorder() override;

    // The one recorder of the process, on the live X display and
    // accessibility bus. Created on first use and never destroyed.
    static StepRecorder &shared();

    void configure(int maxWidth, bool recordTyping, StepHandler onStep,
                   DoubleClickHandler onDoubleClick) override;
    // Stops first; false without both permissions or when no kind of press
    // can be watched. Key presses are watched only when typing is recorded.
    bool start() override;
    // Queued jobs are not cancelled and still deliver.
    void stop() override;
    void afterQueuedJobs(std::function<void()> then) override;

    // When the latest mouse press since the last start came in, whichever
    // window it went to (ours included); presses the display made before
    // this call and still on their way are taken in first. The tray menu
    // stops a recording with the press that opened it.
    std::optional<Date> lastPressDate();

    bool isWatching() const { return m_watchingMouse || m_watchingKeys; }
    int maxWidth() const { return m_maxWidth; }
    bool recordTyping() const { return m_recordTyping; }
    const TypingTracker &typing() const { return m_typing; }

private:
    struct Click {
        StepKind kind;
        QString caption, appName;
        std::optional<QString> bundleID, windowTitle;
        Date date;
        std::optional<ElementInfo> element;
        QFuture<std::optional<CapturedStill>> picture;
    };

    void mousePressed(const MouseDown &down);
    void keyPressed(const KeyDown &down);
    void handleClick(StepKind kind, const MouseDown &down);
    std::optional<WindowHit> windowAtPress(double x, double y, quint64 mark);
    std::optional<RestRead> restReadFor(const MouseDown &down, qint64 previousPress);
    void handleKey(bool isShortcut, bool inOwnWindow);
    void runClickJob(const Click &click, JobChain::Done done);
    void confirmTyping(const Step &step, const ElementHit &field, quint64 since,
                       QDeadlineTimer deadline, JobChain::Done done);
    void deliver(Step step, std::optional<QByteArray> png);

    Services m_services;
    StepHandler m_onStep;
    DoubleClickHandler m_onDoubleClick;
    int m_maxWidth = 2400;
    bool m_recordTyping = true;
    bool m_watchingMouse = false;
    bool m_watchingKeys = false;
    TypingTracker m_typing;
    // The text change mark when the latest press was handled.
    quint64 m_textMark = 0;
    std::optional<Date> m_lastPress;
    // When the latest press came in (MouseDown::arrivedAt).
    qint64 m_lastPressArrivedAt = 0;
    JobChain m_jobs;
};

} // namespace tavelrow
