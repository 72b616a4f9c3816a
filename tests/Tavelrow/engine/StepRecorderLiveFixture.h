#pragma once

// The step recorder against the real X server and accessibility bus, with a
// target program as the other application; run under scripts/harness.

#include "RecorderDeliveries.h"
#include "Tavelrow/engine/StepRecorder.h"
#include "platform/atspi/AXReader.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/ScreenLockSecureInput.h"
#include "platform/x11/SessionPermissions.h"
#include "platform/x11/X11PointerRest.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11StillCapture.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"
#include "x11/SyntheticInput.h"

#include <QDeadlineTimer>
#include <QThread>

namespace tavelrow::live {

using tavelrow::testing::SyntheticInput;

// The recorder's services with what lay under the pointer at rest, as the
// program wires them.
inline StepRecorder::Services withRest(StepRecorder::Services services, PointerRest &rest)
{
    services.rest = &rest;
    return services;
}

// The X window lookup, with a hook a test sets to act right after the next
// lookup: a program acting on a press the moment the recorder has looked at
// the screen for it.
class HookedWindowLookup : public WindowLookup {
public:
    explicit HookedWindowLookup(WindowLookup &windows)
        : m_windows(windows)
    {
    }

    std::function<void()> afterNextLookup;

    std::optional<WindowHit> windowUnderPoint(double x, double y) override
    {
        const std::optional<WindowHit> hit = m_windows.windowUnderPoint(x, y);
        if (afterNextLookup)
            std::exchange(afterNextLookup, {})();
        return hit;
    }
    std::optional<WindowHit> windowUnderPointWithout(double x, double y,
                                                     const QList<quint32> &leftOut) override
    {
        const std::optional<WindowHit> hit = m_windows.windowUnderPointWithout(x, y, leftOut);
        if (afterNextLookup)
            std::exchange(afterNextLookup, {})();
        return hit;
    }
    bool isOwnWindowAt(double x, double y) override { return m_windows.isOwnWindowAt(x, y); }
    std::optional<WindowHit> activeWindow() override { return m_windows.activeWindow(); }

private:
    WindowLookup &m_windows;
};

class StepRecorderLive : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(keys.isValid());
        deliverInto(recorder, delivered, 2400, true);
        // Keyboard focus follows clicks only under a window manager.
        if (managed())
            wm.emplace();
        target = std::make_unique<TargetProcess>(QStringList{"--at", "60,60"}, toolkit());
        ASSERT_TRUE(target->waitShown());
        // The target answers over AT-SPI once its window can be read; under a
        // window manager the window may still move after it first shows, so
        // its widgets' places are asked again until the name field reads
        // where they say it is.
        ASSERT_TRUE(waitUntil([&] {
            target->send("geometry");
            if (!target->waitEvent("geometry"))
                return false;
            const QPoint p = target->widget("nameField").center();
            const std::optional<ElementHit> hit = elements.elementAtPoint(p.x(), p.y());
            return hit && hit->info.name == "Name";
        }));
        ASSERT_TRUE(recorder.start());
    }

    void TearDown() override { recorder.stop(); }

    virtual bool managed() const { return false; }
    virtual Toolkit toolkit() const { return Toolkit::qt; }

    bool waitForDeliveries(size_t n)
    {
        return waitUntil([&] { return delivered.size() >= n; });
    }

    // Clicks and waits for the step; the pointer's position is read when
    // the press is handled, so a test must not move on before that.
    void clickAndWait(const QPoint &p, size_t total, int button = 1)
    {
        keys.click(p, button);
        ASSERT_TRUE(waitForDeliveries(total));
    }

    // Gives a field the keyboard focus and waits until the accessibility
    // bus says so, as a person would see the caret before typing.
    void focusField(const QString &widget, size_t total, const QString &name)
    {
        clickAndWait(target->widget(widget).center(), total);
        ASSERT_TRUE(waitUntil([&] {
            const auto focused = elements.focusedElement();
            return focused && focused->info.name == name;
        }));
    }

    std::vector<Step> steps() const { return stepsOf(delivered); }

    // No menu or other popup lies at the point any more.
    bool menuHasGone(const QPoint &p)
    {
        const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
        return w && w->layer == WindowLayer::normal;
    }

    // For the next press, as when the recorder is quicker than the pressed
    // program: `release` lets the held-back program act once the recorder
    // has looked at the screen, and the recorder goes on to read the
    // control only once `acted` holds (a popup opened), or when a live wait
    // would give up.
    void actAfterLookup(std::function<void()> release, std::function<bool()> acted)
    {
        hookedWindows.afterNextLookup = [release = std::move(release), acted = std::move(acted)] {
            release();
            QDeadlineTimer patience(patienceMs);
            while (!acted() && !patience.hasExpired())
                QThread::msleep(5);
        };
    }

    std::optional<WindowManager> wm;
    std::unique_ptr<TargetProcess> target;
    SyntheticInput keys;
    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    HookedWindowLookup hookedWindows{windows};
    // The captions are what these tests check: the reads get all the time a
    // busy machine needs, where the program's own budget would run out and
    // leave a step without its control.
    AXReader elements{hookedWindows, patienceMs};
    X11StillCapture capture;
    X11RunningApplications applications{entries};
    ScreenLockSecureInput secureInput;
    SessionPermissions permissions;
    std::unique_ptr<GlobalInput> input = makeX11GlobalInput();
    X11PointerRest rest;
    StepRecorder recorder{withRest(
        {*input, hookedWindows, elements, capture, applications, secureInput, permissions}, rest)};
    std::vector<Delivery> delivered;
};

} // namespace tavelrow::live
