#include "Tavelrow/engine/StepRecorder.h"

#include "TavelrowKit/Captions.h"
#include "platform/ElementSource.h"
#include "platform/InputModifiers.h"
#include "platform/Permissions.h"
#include "platform/PointerRest.h"
#include "platform/RunningApplications.h"
#include "platform/SecureInput.h"
#include "platform/StillCapture.h"
#include "platform/WindowLookup.h"
#include "platform/portable/ShownPopups.h"

#include <QCoreApplication>
#include <QFuture>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace tavelrow {

namespace {

// On Linux Alt and Super combinations are shortcuts too, like Ctrl.
constexpr quint32 shortcutModifiers =
    InputModifier::control | InputModifier::alt | InputModifier::super;

// Controls that take typed text: fields by their role, and any element that
// says its text can be edited (a web page's rich-text field is a section).
// Keys pressed on any other control move the focus on or press the control
// (Tab, Space, Enter): they type into no field.
bool takesText(const ElementHit &hit)
{
    const QString role = hit.info.role.value_or(QString());
    return hit.editable || role == QLatin1String("AXTextField")
        || role == QLatin1String("AXTextArea") || role == QLatin1String("AXComboBox");
}

// How long a press waits for a read at rest under way, and for the
// application to say whether what was read then still shows.
constexpr int restWaitMs = 500;
constexpr int restShowsTimeoutMs = 400;

bool onGuiThread()
{
    return QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

StepRecorder::StepRecorder(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_jobs(this)
{
    if (m_services.ownPid == 0)
        m_services.ownPid = qint32(QCoreApplication::applicationPid());
    if (!m_services.clock)
        m_services.clock = systemClock();
}

StepRecorder::~StepRecorder()
{
    stop();
}

void StepRecorder::configure(int maxWidth, bool recordTyping, StepHandler onStep,
                             DoubleClickHandler onDoubleClick)
{
    m_maxWidth = maxWidth;
    m_recordTyping = recordTyping;
    m_onStep = std::move(onStep);
    m_onDoubleClick = std::move(onDoubleClick);
}

bool StepRecorder::start()
{
    stop();
    if (!m_services.permissions.accessibilityEnabled()
        || !m_services.permissions.screenCaptureAllowed())
        return false;
    m_typing.reset();
    m_lastPress.reset();
    m_watchingMouse =
        m_services.input.watchMouse([this](const MouseDown &down) { mousePressed(down); });
    if (m_recordTyping)
        m_watchingKeys =
            m_services.input.watchKeys([this](const KeyDown &down) { keyPressed(down); });
    m_services.elements.hearElementsShown(m_watchingMouse);
    m_lastPressArrivedAt = 0;
    if (m_services.rest && m_watchingMouse)
        m_services.rest->start();
    // A list scrolled after it was read is read again, from the moment the
    // display tells, whatever this thread is doing; so is the pointer where
    // it rests.
    std::function<void(qint64)> popupsRead = m_services.elements.popupChangeListener();
    std::function<void(qint64)> restRead =
        m_services.rest ? m_services.rest->changeListener() : std::function<void(qint64)>();
    if (popupsRead || restRead)
        m_services.input.whenPopupsChange([popupsRead, restRead](qint64 at) {
            if (popupsRead)
                popupsRead(at);
            if (restRead)
                restRead(at);
        });
    m_services.elements.hearTextChanges(m_watchingKeys);
    m_textMark = m_services.elements.textChangeMark();
    return isWatching();
}

void StepRecorder::stop()
{
    if (isWatching())
        m_services.input.stopWatching();
    m_watchingMouse = false;
    m_watchingKeys = false;
    m_typing.reset();
    // Presses are read when they are handled, before their jobs queue.
    m_services.input.whenPopupsChange({});
    m_services.elements.hearElementsShown(false);
    if (m_services.rest)
        m_services.rest->stop();
    // Typing steps still waiting for their fields' word need the text
    // changes until they are done.
    m_jobs.afterQueuedJobs([this] {
        if (!isWatching())
            m_services.elements.hearTextChanges(false);
    });
}

std::optional<Date> StepRecorder::lastPressDate()
{
    if (isWatching())
        m_services.input.catchUp();
    return m_lastPress;
}

void StepRecorder::afterQueuedJobs(std::function<void()> then)
{
    m_jobs.afterQueuedJobs(std::move(then));
}

void StepRecorder::mousePressed(const MouseDown &down)
{
    Q_ASSERT(onGuiThread());
    const StepKind kind =
        down.button == MouseDown::Button::Right || (down.modifiers & InputModifier::control)
        ? StepKind::rightClick
        : StepKind::click;
    handleClick(kind, down);
}

// The recorder may get to a press well after it was made, when the pressed
// program has already opened a popup over the point. Windows the display
// mapped after the press are left out; one mapped while the screen is
// being looked at shows up when the mappings are asked for again.
std::optional<WindowHit> StepRecorder::windowAtPress(double x, double y, quint64 mark)
{
    QList<quint32> later = m_services.input.windowsMappedSince(mark);
    constexpr int maxLooks = 3;
    for (int look = 1;; ++look) {
        const std::optional<WindowHit> window = later.isEmpty()
            ? m_services.windows.windowUnderPoint(x, y)
            : m_services.windows.windowUnderPointWithout(x, y, later);
        if (mark == 0 || look == maxLooks)
            return window;
        const QList<quint32> now = m_services.input.windowsMappedSince(mark);
        if (now.size() == later.size())
            return window;
        later = now;
    }
}

void StepRecorder::handleClick(StepKind kind, const MouseDown &down)
{
    if (!m_watchingMouse)
        return;
    // X gives the pointer position with the origin at the top left already.
    const double x = down.position.x();
    const double y = down.position.y();
    // Every click ends the typing run, dropped ones included, so typing into
    // the same field after a click makes a new typing step.
    m_typing.reset();
    m_textMark = m_services.elements.textChangeMark();
    const Date time = m_services.clock();
    m_lastPress = time;
    // What was read at rest before the press before this one tells nothing
    // of this one; the pointer is read again where it rests after it.
    const qint64 previousPress = m_lastPressArrivedAt;
    if (down.arrivedAt > 0) {
        m_lastPressArrivedAt = down.arrivedAt;
        if (m_services.rest)
            m_services.rest->pressed(down.arrivedAt);
    }

    // Our own windows are never recorded, and never asked for their
    // controls: the accessibility bridge of this process would have to
    // answer on the thread that is asking. Checked before the double-click
    // hand-off too, so a double click on our window cannot turn an earlier
    // click in another application into a double click.
    if (down.inOwnWindow || m_services.windows.isOwnWindowAt(x, y))
        return;

    if (kind == StepKind::click && down.clickCount >= 2) {
        m_jobs.enqueue([this, time](JobChain::Done done) {
            if (m_onDoubleClick)
                m_onDoubleClick(time);
            done();
        });
        return;
    }

    const std::optional<WindowHit> window = windowAtPress(x, y, down.mark);
    // A menu or list the press landed on that has gone since: a tap closes
    // it on the release, and a busy machine reads the press later still.
    // Only what was read of it while it showed can tell what was pressed;
    // the control that shows there now was not.
    std::optional<WindowHit> gonePopup = m_services.input.popupGoneSince(down.mark, x, y);
    if (gonePopup && gonePopup->pid <= 0 && window)
        gonePopup->pid = window->pid; // a menu comes over its own window
    if (gonePopup && gonePopup->pid == m_services.ownPid)
        return;
    // The window the press went to may have gone on the release too (a
    // dialog closed by its own button) before the press was read: what
    // shows at the point now lay beneath it, and was not pressed.
    const auto pressedWindowGone = [&] {
        return !gonePopup && down.topLevelAtPress != 0
            && (!window || window->id != down.topLevelAtPress)
            && m_services.input.windowGoneSince(down.topLevelAtPress, down.mark);
    };
    // What was read when the pointer came to rest there answers for a press
    // whose target went; asked first then, so nothing is read or pictured
    // of what lies beneath.
    bool pressedWindowWent = pressedWindowGone();
    std::optional<RestRead> rest;
    if (gonePopup || pressedWindowWent)
        rest = restReadFor(down, previousPress);
    // The picture first: reading the control can take a while, and the
    // picture is encoded meanwhile. A window of our own is never pictured.
    QFuture<std::optional<CapturedStill>> picture;
    const bool picturedAtRest = rest && rest->pixels;
    if (picturedAtRest)
        picture = m_services.rest->picture(*rest, m_maxWidth, x, y);
    else if (!window || window->pid != m_services.ownPid)
        picture = m_services.capture.captureStill(window, m_maxWidth, x, y);
    // Read in the window just pictured, so the caption tells the same moment
    // as the picture even when the press opened a popup over the control.
    std::optional<ElementHit> element;
    if (gonePopup)
        element = m_services.elements.elementInGonePopup(*gonePopup, x, y, down.arrivedAt,
                                                         down.popupsChangedAt);
    else if (window && !pressedWindowWent)
        element = m_services.elements.elementInWindow(*window, x, y, down.arrivedAt);
    // The dialog may have gone while its window was read.
    if (!pressedWindowWent && pressedWindowGone()) {
        pressedWindowWent = true;
        element.reset();
        rest = restReadFor(down, previousPress);
    } else if (!gonePopup && !pressedWindowWent) {
        // What is read now stands unless what was read at rest has gone: the
        // press changed the screen (a popover closed) before it was read.
        rest = restReadFor(down, previousPress);
        const bool liveStands = rest
            && (!rest->element
                || (element
                    && (element->identity == rest->element->identity
                        || m_services.rest->stillShows(*rest, restShowsTimeoutMs)
                            != std::optional(false))));
        if (liveStands)
            rest.reset();
    }
    // What was read where the pointer rested, after the popup last changed,
    // names the control under it; a gone popup as it was read when it came
    // names it where that could not be read (a menu its toolkit does not
    // list among its windows).
    if (rest && (rest->element || !gonePopup))
        element = rest->element;
    if (rest && rest->pixels && !picturedAtRest)
        picture = m_services.rest->picture(*rest, m_maxWidth, x, y);

    std::optional<qint32> pid;
    if (element)
        pid = element->pid;
    else if (gonePopup && gonePopup->pid > 0)
        pid = gonePopup->pid;
    else if (rest && rest->window->pid > 0)
        pid = rest->window->pid;
    else if (pressedWindowWent)
        pid = down.pidAtPress > 0 ? std::optional<qint32>(down.pidAtPress) : std::nullopt;
    else if (window)
        pid = window->pid;
    if (pid && *pid == m_services.ownPid)
        return;
    const std::optional<RunningApplication> app =
        pid ? m_services.applications.application(*pid) : std::nullopt;

    Click click;
    click.kind = kind;
    const std::optional<WindowHit> shown = rest ? rest->window
        : pressedWindowWent                     ? std::nullopt
                                                : window;
    click.appName = app ? app->name : shown && shown->owner ? *shown->owner : QString();
    click.element = element ? std::optional<ElementInfo>(element->info) : std::nullopt;
    click.caption = Captions::caption(kind, click.element, click.appName);
    click.bundleID = app ? app->identifier : std::nullopt;
    if (element && element->info.windowTitle)
        click.windowTitle = element->info.windowTitle;
    else if (shown)
        click.windowTitle = shown->title;
    click.date = time;
    // Taken at the click, not when the job before this one is done.
    click.picture = picture;

    m_jobs.enqueue([this, click](JobChain::Done done) { runClickJob(click, std::move(done)); });
}

// The read made when the pointer came to rest where the press lies, after
// the press before it; absent when what it saw may not be what the press
// went to: another window came under the pointer since, or a list
// scrolled.
std::optional<RestRead> StepRecorder::restReadFor(const MouseDown &down, qint64 previousPress)
{
    if (!m_services.rest || down.arrivedAt <= 0 || down.topLevelAtPress == 0)
        return std::nullopt;
    std::optional<RestRead> read =
        m_services.rest->readFor(down.position, previousPress, down.arrivedAt, restWaitMs);
    if (read
        && (!read->window || read->window->id != down.topLevelAtPress
            || (down.popupsChangedAt > 0
                && read->restedAt < down.popupsChangedAt + ShownPopups::settleAfterChangeNs)))
        return std::nullopt;
    return read;
}

void StepRecorder::runClickJob(const Click &click, JobChain::Done done)
{
    // The continuations below stay with the picture's future until the
    // future is destroyed, so what they hold must not hold that future: the
    // two would keep each other alive for good.
    QFuture<std::optional<CapturedStill>> capture = click.picture;
    Click details = click;
    details.picture = {};
    auto finish = [this, click = std::move(details), done](std::optional<CapturedStill> still) {
        // A picture that could not be made leaves no click point either: the
        // point would refer to a picture that does not exist.
        if (still && still->png.isEmpty())
            still.reset();
        Step step(QUuid::createUuid(), click.kind, click.caption, QString(), std::nullopt,
                  still ? std::optional<NormPoint>(still->click) : std::nullopt, {}, click.appName,
                  click.bundleID, click.windowTitle, click.date, click.element);
        deliver(std::move(step), still ? std::optional<QByteArray>(still->png) : std::nullopt);
        done();
    };

    if (!capture.isValid()) {
        finish(std::nullopt);
        return;
    }
    capture
        .then(this,
              [finish](QFuture<std::optional<CapturedStill>> f) {
                  std::optional<CapturedStill> still;
                  try {
                      if (f.resultCount() > 0)
                          still = f.result();
                  } catch (...) {
                      still.reset();
                  }
                  finish(still);
              })
        .onCanceled(this, [finish] { finish(std::nullopt); });
}

void StepRecorder::keyPressed(const KeyDown &down)
{
    Q_ASSERT(onGuiThread());
    // Which key it was is never looked at.
    handleKey((down.modifiers & shortcutModifiers) != 0, down.inOwnWindow);
}

void StepRecorder::handleKey(bool isShortcut, bool inOwnWindow)
{
    if (!m_watchingKeys || !m_recordTyping)
        return;
    // Text changes announced after the press before this one may come from
    // this key: the application may have taken a burst of keys before this
    // program gets to the first of them.
    const quint64 since = m_textMark;
    m_textMark = m_services.elements.textChangeMark();
    if (m_services.secureInput.isSecureInputActive()) {
        if (!isShortcut)
            m_typing.reset();
        return;
    }
    if (isShortcut)
        return;
    // Typing into our own windows is not recorded; deciding it here also
    // keeps the accessibility read below away from this process.
    if (inOwnWindow)
        return;

    const std::optional<ElementHit> focused = m_services.elements.focusedElement();
    const std::optional<RunningApplication> front = m_services.applications.frontmost();
    std::optional<qint32> pid;
    if (focused)
        pid = focused->pid;
    else if (front)
        pid = front->pid;
    if (!pid || *pid == m_services.ownPid)
        return;
    if (focused && focused->info.isSecure) {
        m_typing.reset();
        return;
    }
    // An application that tells its controls but names none right now is
    // moving the focus: such a key starts no run of its own, whose step
    // could name no field (and the field may be a password field).
    if (!focused && m_services.elements.isAccessible(*pid))
        return;
    const qint64 target = focused ? focused->identity : qint64(*pid);
    if (m_typing.current == target)
        return;
    m_typing.current = target;
    if (focused && !takesText(*focused))
        return;

    const std::optional<RunningApplication> app = m_services.applications.application(*pid);
    const QString appName = app ? app->name : QString();
    const std::optional<ElementInfo> element =
        focused ? std::optional<ElementInfo>(focused->info) : std::nullopt;
    Step step(QUuid::createUuid(), StepKind::typing,
              Captions::caption(StepKind::typing, element, appName), QString(), std::nullopt,
              std::nullopt, {}, appName, app ? app->identifier : std::nullopt,
              element ? element->windowTitle : std::nullopt, m_services.clock(), element);
    if (!focused) {
        m_jobs.enqueue([this, step](JobChain::Done done) {
            deliver(step, std::nullopt);
            done();
        });
        return;
    }
    const ElementHit field = *focused;
    const int wait = m_services.typingConfirmMs;
    m_jobs.enqueue([this, step, field, since, wait](JobChain::Done done) {
        confirmTyping(step, field, since, QDeadlineTimer(wait), std::move(done));
    });
}

// The focus is read when this program gets to a key, and a burst of keys
// may have moved it on by then: the key that looked like the first one typed
// into a field may have been the Tab that led there, or the last letter of a
// password typed before it. So a typing step is made only once the field's
// application announces that the field's text changed; when it announces
// text changes but none for this field, the keys went elsewhere and the run
// closes without a step. Applications that announce no text changes are
// taken at their focus.
void StepRecorder::confirmTyping(const Step &step, const ElementHit &field, quint64 since,
                                 QDeadlineTimer deadline, JobChain::Done done)
{
    const std::optional<bool> changed = m_services.elements.textChangedSince(field, since);
    if (changed.value_or(false) || (!changed && deadline.hasExpired())) {
        deliver(step, std::nullopt);
        done();
        return;
    }
    if (deadline.hasExpired()) {
        if (m_typing.current == field.identity)
            m_typing.reset();
        done();
        return;
    }
    constexpr int pollMs = 20;
    QTimer::singleShot(pollMs, this,
                       [this, step, field, since, deadline, done = std::move(done)]() mutable {
                           confirmTyping(step, field, since, deadline, std::move(done));
                       });
}

void StepRecorder::deliver(Step step, std::optional<QByteArray> png)
{
    if (m_onStep)
        m_onStep(std::move(step), std::move(png));
}

} // namespace tavelrow
