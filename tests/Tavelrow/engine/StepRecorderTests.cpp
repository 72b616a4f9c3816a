#include "RecorderDeliveries.h"
#include "Tavelrow/engine/StepRecorder.h"
#include "TavelrowKit/Captions.h"
#include "platform/InputModifiers.h"
#include "platform/fake/FakeElementSource.h"
#include "platform/fake/FakeGlobalInput.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakePointerRest.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/FakeSecureInput.h"
#include "platform/fake/FakeStillCapture.h"
#include "platform/fake/FakeWindowLookup.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

constexpr qint32 ownPid = 500;
constexpr qint32 editorPid = 4242;
constexpr qint32 browserPid = 4343;
constexpr int patience = 5000;

ElementHit button(const QString &name, qint32 pid = editorPid, qint64 identity = 11)
{
    ElementInfo info;
    info.role = QStringLiteral("AXButton");
    info.name = name;
    info.windowTitle = QStringLiteral("Report.txt");
    return ElementHit{info, pid, identity};
}

ElementHit field(const QString &name, qint64 identity, bool secure = false, qint32 pid = editorPid)
{
    ElementInfo info;
    info.role = QStringLiteral("AXTextField");
    info.subrole =
        secure ? std::optional<QString>(QStringLiteral("AXSecureTextField")) : std::nullopt;
    info.name = name;
    info.windowTitle = QStringLiteral("Sign in");
    info.isSecure = secure;
    return ElementHit{info, pid, identity};
}

class StepRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowHit editor;
        editor.id = 0x400001;
        editor.pid = editorPid;
        editor.bounds = {0, 0, 800, 600};
        editor.title = QStringLiteral("Report.txt - Editor");
        editor.owner = QStringLiteral("editor");
        WindowHit ours = editor;
        ours.id = 0x600001;
        ours.pid = ownPid;
        ours.bounds = {1000, 0, 200, 200};
        ours.title = QStringLiteral("Tavelrow");
        windows.windows = {ours, editor};
        windows.ownPid = ownPid;

        apps.applications.insert(
            editorPid,
            {editorPid, QStringLiteral("Text Editor"), QStringLiteral("org.example.Editor")});
        apps.applications.insert(browserPid, {browserPid, QStringLiteral("Browser"), std::nullopt});
        apps.applications.insert(ownPid, {ownPid, QStringLiteral("Tavelrow"), std::nullopt});
        apps.frontmostPid = editorPid;

        elements.atPoint = [](double x, double) -> std::optional<ElementHit> {
            if (x < 800)
                return button(QStringLiteral("Save"));
            return std::nullopt;
        };
        capture.result = CapturedStill{QByteArray("PNGDATA"), NormPoint{0.25, 0.5}};

        configure();
    }

    void configure(int maxWidth = 2400, bool typing = true)
    {
        deliverInto(recorder, delivered, maxWidth, typing);
    }

    void click(QPoint at, int count = 1, MouseDown::Button b = MouseDown::Button::Left,
               quint32 modifiers = 0, bool own = false)
    {
        input.press(MouseDown{b, count, at, modifiers, own});
    }

    void type(int keys = 1, quint32 modifiers = 0, bool own = false)
    {
        for (int i = 0; i < keys; ++i)
            input.press(KeyDown{modifiers, own});
    }

    // Lets queued jobs run until `n` deliveries have arrived.
    bool waitFor(size_t n)
    {
        return QTest::qWaitFor([&] { return delivered.size() >= n; }, patience);
    }

    // Lets every job queued so far run; true when the chain drained.
    bool settle()
    {
        bool drained = false;
        recorder.afterQueuedJobs([&] { drained = true; });
        return QTest::qWaitFor([&] { return drained; }, patience);
    }

    std::vector<Step> steps() const { return stepsOf(delivered); }

    // Between the cases of a table: what was delivered and asked so far.
    void forgetEarlierPresses()
    {
        delivered.clear();
        capture.requests.clear();
        elements.readInWindows.clear();
        elements.pressArrivals.clear();
        elements.gonePopupsAsked.clear();
        elements.popupChangesTold.clear();
        windows.lookups = 0;
        input.marksAsked.clear();
    }

    FakeGlobalInput input;
    FakeWindowLookup windows;
    FakeElementSource elements;
    FakeStillCapture capture;
    FakeRunningApplications apps;
    FakeSecureInput secure;
    FakePermissions permissions;
    FakePointerRest rest;
    Date now{700000000.0};
    StepRecorder recorder{{input, windows, elements, capture, apps, secure, permissions,
                           [this] { return now; }, ownPid, 1000, &rest}};
    std::vector<Delivery> delivered;
};

// --- starting and stopping ---------------------------------------------

TEST_F(StepRecorderTest, StartNeedsBothPermissions)
{
    for (auto [accessibility, screen] : {std::pair{false, true}, {true, false}, {false, false}}) {
        permissions.accessibility = accessibility;
        permissions.screenCapture = screen;
        EXPECT_FALSE(recorder.start());
        EXPECT_FALSE(input.watchingMouse());
        EXPECT_FALSE(input.watchingKeys());
    }
}

TEST_F(StepRecorderTest, StartSucceedsWhenAnyKindOfPressCanBeWatched)
{
    struct Case {
        bool refuseMouse, refuseKeys, typing, started, mouse, keys;
    };
    for (const Case c :
         {Case{false, false, true, true, true, true},
          Case{false, false, false, true, true, false}, // typing off: no key watch
          Case{true, false, true, true, false, true}, Case{false, true, true, true, true, false},
          Case{true, true, true, false, false, false},
          Case{true, false, false, false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.refuseMouse << c.refuseKeys << c.typing);
        recorder.stop();
        input.refuseMouse = c.refuseMouse;
        input.refuseKeys = c.refuseKeys;
        configure(2400, c.typing);
        EXPECT_EQ(recorder.start(), c.started);
        EXPECT_EQ(recorder.isWatching(), c.started);
        EXPECT_EQ(input.watchingMouse(), c.mouse);
        EXPECT_EQ(input.watchingKeys(), c.keys);
        EXPECT_EQ(elements.hearing, c.keys); // text changes only while keys count
        EXPECT_EQ(elements.hearingShown, c.mouse); // elements shown while clicks count
    }
}

TEST_F(StepRecorderTest, QueuedJobsStillDeliverAfterStopButNewPressesDoNot)
{
    ASSERT_TRUE(recorder.start());
    capture.holdCaptures = true;
    click({100, 100});
    recorder.stop();
    click({120, 100});
    type(3);

    bool finished = false;
    recorder.afterQueuedJobs([&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.requests.size() == 1; }, patience));
    EXPECT_FALSE(finished);
    capture.finish(0, capture.result);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].step);
}

TEST_F(StepRecorderTest, TheLastPressIsWhenAnyMousePressCameInPressesOnTheirWayIncluded)
{
    EXPECT_FALSE(recorder.lastPressDate()) << "nothing before the first start";
    ASSERT_TRUE(recorder.start());
    EXPECT_FALSE(recorder.lastPressDate());

    now = Date{700000010.0};
    click({100, 100});
    EXPECT_EQ(recorder.lastPressDate(), now);
    now = Date{700000015.0};
    type(2);
    EXPECT_EQ(recorder.lastPressDate(), Date{700000010.0}) << "keys are no presses of the mouse";

    // A press on our own window (the tray icon) counts too, and one the
    // display made but has not handed over yet is taken in first.
    now = Date{700000020.0};
    input.pressOnItsWay(MouseDown{MouseDown::Button::Left, 1, {1100, 100}, 0, true});
    EXPECT_EQ(recorder.lastPressDate(), now);

    recorder.stop();
    EXPECT_EQ(recorder.lastPressDate(), now) << "kept until the next start";
    ASSERT_TRUE(recorder.start());
    EXPECT_FALSE(recorder.lastPressDate());
}

TEST_F(StepRecorderTest, WaitingWithNothingQueuedReturnsAtOnce)
{
    bool ran = false;
    recorder.afterQueuedJobs([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// --- clicks ------------------------------------------------------------

TEST_F(StepRecorderTest, AClickBecomesOneStepWithItsPicture)
{
    configure(1600);
    ASSERT_TRUE(recorder.start());
    const Date clickTime = now;
    click({100, 200});
    now = Date{clickTime.secondsSinceReference + 30}; // the job runs later
    ASSERT_TRUE(waitFor(1));
    ASSERT_TRUE(settle());

    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(delivered[0].step);
    const Step &step = *delivered[0].step;
    EXPECT_FALSE(step.id.isNull());
    EXPECT_EQ(step.kind, StepKind::click);
    EXPECT_EQ(step.caption, Captions::caption(StepKind::click, button("Save").info, "Text Editor"));
    EXPECT_EQ(step.autoCaption, step.caption);
    EXPECT_EQ(step.note, QString());
    EXPECT_FALSE(step.image);
    EXPECT_EQ(step.click, (NormPoint{0.25, 0.5}));
    EXPECT_TRUE(step.redactions.isEmpty());
    EXPECT_EQ(step.appName, "Text Editor");
    EXPECT_EQ(step.bundleID, "org.example.Editor");
    EXPECT_EQ(step.windowTitle, "Report.txt"); // the element's window title comes first
    EXPECT_EQ(step.date, clickTime);
    EXPECT_EQ(step.element, button("Save").info);
    EXPECT_EQ(delivered[0].png, QByteArray("PNGDATA"));

    ASSERT_EQ(capture.requests.size(), 1);
    EXPECT_EQ(capture.requests[0].window, windows.windows[1]);
    EXPECT_EQ(capture.requests[0].maxWidth, 1600);
    EXPECT_EQ(capture.requests[0].x, 100);
    EXPECT_EQ(capture.requests[0].y, 200);
}

// A press that opens a popup over the control (a combo box's list) is read
// where it was pictured: one window lookup, before the popup came.
TEST_F(StepRecorderTest, TheControlIsReadInTheWindowThatWasPictured)
{
    ASSERT_TRUE(recorder.start());
    click({100, 200});
    ASSERT_TRUE(waitFor(1));

    EXPECT_EQ(windows.lookups, 1);
    ASSERT_EQ(capture.requests.size(), 1);
    ASSERT_EQ(elements.readInWindows.size(), 1u);
    EXPECT_EQ(elements.readInWindows[0], capture.requests[0].window);
    EXPECT_EQ(delivered[0].step->caption,
              Captions::caption(StepKind::click, button("Save").info, "Text Editor"));
}

// A press read late, when the pressed program has already mapped a popup
// over the point (a combo box's list, a context menu): the window and the
// control are those that were there at the press.
TEST_F(StepRecorderTest, WindowsMappedAfterThePressAreLeftOut)
{
    WindowHit popup;
    popup.id = 0x400100;
    popup.pid = editorPid;
    popup.bounds = {50, 150, 200, 200};
    popup.layer = WindowLayer::popup;
    const WindowHit editor = windows.windows[1];
    windows.windows.prepend(popup);
    struct Case {
        const char *name;
        quint64 mark;
        // What the display says was mapped since the press, at each ask.
        std::vector<QList<quint32>> mapped;
        WindowHit pressed;
        int lookups;
    };
    const Case cases[] = {
        {"mapped before the press is read", 7, {{popup.id}}, editor, 1},
        {"mapped while the screen is looked at", 7, {{}, {popup.id}}, editor, 2},
        {"another window mapped after the press", 7, {{0x400200}}, popup, 1},
        {"nothing mapped since", 7, {{}}, popup, 1},
        {"place of the press unknown", 0, {{popup.id}}, popup, 1},
    };
    ASSERT_TRUE(recorder.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierPresses();
        input.mappedSinceMark = c.mapped;
        const qint64 arrived = 5'000'000'000 + (&c - cases);
        input.press(MouseDown{MouseDown::Button::Left, 1, {100, 200}, 0, false, c.mark, arrived});
        ASSERT_TRUE(waitFor(1));
        ASSERT_EQ(capture.requests.size(), 1);
        EXPECT_EQ(capture.requests[0].window, c.pressed);
        ASSERT_EQ(elements.readInWindows.size(), 1u);
        EXPECT_EQ(elements.readInWindows[0], c.pressed);
        // Elements that came on the screen after the press are left out too.
        EXPECT_EQ(elements.pressArrivals, std::vector<qint64>{arrived});
        EXPECT_EQ(windows.lookups, c.lookups);
        for (const quint64 asked : input.marksAsked)
            EXPECT_EQ(asked, c.mark);
    }
}

// A tap on a menu entry closes the menu on the release, and a busy machine
// reads the press well after that: the control that shows at the point by
// then (here the editor's Save button) was not pressed. Only what was read
// of the menu while it showed names the entry; without that the caption
// says that the control is not known.
TEST_F(StepRecorderTest, APressOnAMenuThatHasGoneNeverNamesTheControlBeneath)
{
    WindowHit menu;
    menu.id = 0x400300;
    menu.bounds = {50, 150, 200, 200};
    menu.layer = WindowLayer::popup;
    ElementInfo entry;
    entry.role = QStringLiteral("AXMenuItem");
    entry.name = QStringLiteral("New");
    entry.menuPath = {QStringLiteral("File"), QStringLiteral("New")};
    const ElementHit keptEntry{entry, editorPid, 77};
    const QString unknown = Captions::caption(StepKind::click, std::nullopt, "Text Editor");
    struct Case {
        const char *name;
        qint32 menuPid;
        bool kept;
        std::optional<QString> caption; // none: no step
    };
    const Case cases[] = {
        {"read while it showed", editorPid, true,
         Captions::caption(StepKind::click, entry, "Text Editor")},
        {"not read in time", editorPid, false, unknown},
        {"whose process is not known", 0, false, unknown},
        {"of another application", browserPid, false,
         Captions::caption(StepKind::click, std::nullopt, "Browser")},
        {"of this program", ownPid, false, std::nullopt},
    };
    ASSERT_TRUE(recorder.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierPresses();
        menu.pid = c.menuPid;
        input.gonePopup = menu;
        elements.inGonePopup = [&](double, double) {
            return c.kept ? std::optional<ElementHit>(keptEntry) : std::nullopt;
        };
        input.press(MouseDown{
            MouseDown::Button::Left, 1, {100, 200}, 0, false, 7, 5'000'000'000, 4'900'000'000});
        if (!c.caption) {
            ASSERT_TRUE(settle());
            EXPECT_TRUE(delivered.empty());
            continue;
        }
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(delivered[0].step->caption, *c.caption);
        EXPECT_TRUE(elements.readInWindows.empty());
        ASSERT_EQ(elements.gonePopupsAsked.size(), 1u);
        EXPECT_EQ(elements.gonePopupsAsked[0].id, menu.id);
        // A list scrolled after it was read shows other entries: the reader
        // is told when the popups last changed.
        EXPECT_EQ(elements.popupChangesTold, std::vector<qint64>{4'900'000'000});
        // The picture is of the window the menu came over.
        ASSERT_EQ(capture.requests.size(), 1);
        EXPECT_EQ(capture.requests[0].window->id, windows.windows[1].id);
    }

    // A press beside the menu that went is read as before.
    delivered.clear();
    input.press(MouseDown{MouseDown::Button::Left, 1, {400, 200}, 0, false, 7, 6'000'000'000});
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(delivered[0].step->caption,
              Captions::caption(StepKind::click, button("Save").info, "Text Editor"));
}

// A list scrolled while it shows is read again at once, from the thread
// that hears the wheel, for as long as presses are watched; so is what lies
// under the pointer where it rests.
TEST_F(StepRecorderTest, ChangesOfPopupsReachTheReaderWhileRecording)
{
    ASSERT_TRUE(recorder.start());
    ASSERT_TRUE(input.popupsChangeHandler);
    input.popupsChangeHandler(123);
    EXPECT_EQ(elements.popupChangesHeard, std::vector<qint64>{123});
    // The pointer at rest over it is read again too.
    EXPECT_EQ(rest.changes, QList<qint64>{123});
    recorder.stop();
    EXPECT_FALSE(input.popupsChangeHandler);
}

// A dialog's own button closes it on the release; a press read after that
// finds the window beneath at the point, whose control was not pressed.
TEST_F(StepRecorderTest, APressOnAWindowThatWentNamesNothingBeneathIt)
{
    constexpr quint32 dialog = 0x400500;
    const WindowHit editor = windows.windows[1];
    struct Case {
        const char *name;
        quint32 topLevel;
        qint32 pid;
        QList<quint32> gone;
        QString caption;
    };
    const QString save = Captions::caption(StepKind::click, button("Save").info, "Text Editor");
    const Case cases[] = {
        {"the dialog went",
         dialog,
         browserPid,
         {dialog},
         Captions::caption(StepKind::click, std::nullopt, "Browser")},
        {"the dialog went, its process not known",
         dialog,
         0,
         {dialog},
         Captions::caption(StepKind::click, std::nullopt, "")},
        {"the dialog is still there", dialog, browserPid, {}, save},
        {"the window read is the one pressed", editor.id, editorPid, {editor.id}, save},
        {"the window pressed not known", 0, 0, {dialog}, save},
    };
    ASSERT_TRUE(recorder.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        input.goneWindows = c.gone;
        MouseDown down{MouseDown::Button::Left, 1, {100, 200}, 0, false, 7, 5'000'000'000};
        down.topLevelAtPress = c.topLevel;
        down.pidAtPress = c.pid;
        input.press(down);
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(delivered[0].step->caption, c.caption);
        if (c.caption != save) {
            EXPECT_FALSE(delivered[0].step->windowTitle.has_value());
        }
    }
}

// A person aims before pressing: what lay under the pointer when it came
// to rest answers for a press whose dialog closed on the release, and its
// picture shows the dialog; never a read that may show something else.
TEST_F(StepRecorderTest, WhatLayUnderThePointerAtRestAnswersForADialogThatWent)
{
    constexpr quint32 dialog = 0x400500;
    WindowHit confirm;
    confirm.id = dialog;
    confirm.pid = browserPid;
    confirm.bounds = {50, 150, 300, 200};
    confirm.title = QStringLiteral("Confirm");
    ElementHit close = button(QStringLiteral("Close"), browserPid, 91);
    close.info.windowTitle = QStringLiteral("Confirm");
    const QString named = Captions::caption(StepKind::click, close.info, "Browser");
    const QString spot = Captions::caption(StepKind::click, std::nullopt, "Browser");
    constexpr qint64 second = 1'000'000'000;
    struct Case {
        const char *name;
        QPoint restedAt;
        qint64 restedBeforePress; // how long before the press the read began
        bool readElement;
        quint32 restWindow;
        qint64 popupsChangedBeforePress; // 0: never
        bool pressBefore; // another press came in between the read and this one
        QString caption;
        bool restPicture;
    };
    const Case cases[] = {
        {"read at rest", {100, 200}, 300'000'000, true, dialog, 0, false, named, true},
        {"a tap nudged the pointer", {102, 200}, 300'000'000, true, dialog, 0, false, named, true},
        {"the control not read", {100, 200}, 300'000'000, false, dialog, 0, false, spot, true},
        {"read elsewhere", {104, 200}, 300'000'000, true, dialog, 0, false, spot, false},
        {"read after the press", {100, 200}, -50'000'000, true, dialog, 0, false, spot, false},
        {"read before the press before",
         {100, 200},
         300'000'000,
         true,
         dialog,
         0,
         true,
         spot,
         false},
        {"read in another window", {100, 200}, 300'000'000, true, 0x400600, 0, false, spot, false},
        {"a list scrolled since",
         {100, 200},
         300'000'000,
         true,
         dialog,
         250'000'000,
         false,
         spot,
         false},
        {"read just after a list scrolled",
         {100, 200},
         300'000'000,
         true,
         dialog,
         350'000'000,
         false,
         spot,
         false},
        {"read well after a list scrolled",
         {100, 200},
         300'000'000,
         true,
         dialog,
         500'000'000,
         false,
         named,
         true},
    };
    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(rest.started);
    qint64 at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierPresses();
        at += 10 * second;
        RestRead read;
        read.position = c.restedAt;
        read.restedAt = at - c.restedBeforePress;
        read.readAt = read.restedAt + 20'000'000;
        read.window = confirm;
        read.window->id = c.restWindow;
        if (c.readElement)
            read.element = close;
        read.pixels = std::make_shared<const HeldPixels>(
            HeldPixels{QImage(300, 200, QImage::Format_RGB32), confirm.bounds});
        rest.reads = {read};
        if (c.pressBefore) {
            input.press(
                MouseDown{MouseDown::Button::Left, 1, {600, 500}, 0, false, 6, at - 100'000'000});
            ASSERT_TRUE(waitFor(1));
            forgetEarlierPresses();
        }
        input.goneWindows = {dialog};
        MouseDown down{MouseDown::Button::Left, 1, {100, 200}, 0, false, 7, at};
        down.topLevelAtPress = dialog;
        down.pidAtPress = browserPid;
        down.popupsChangedAt = c.popupsChangedBeforePress ? at - c.popupsChangedBeforePress : 0;
        input.press(down);
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(delivered[0].step->caption, c.caption);
        EXPECT_EQ(delivered[0].png, c.restPicture ? rest.png : QByteArray("PNGDATA"));
        // Nothing is read or pictured of the window beneath the dialog.
        EXPECT_TRUE(elements.readInWindows.empty());
        EXPECT_EQ(capture.requests.isEmpty(), c.restPicture);
        if (c.restPicture) {
            EXPECT_EQ(delivered[0].step->windowTitle, QStringLiteral("Confirm"));
            // The click lies where it lay in the dialog's picture.
            EXPECT_DOUBLE_EQ(delivered[0].step->click->x, (100 - 50) / 300.0);
        }
        // The read is made again after every press.
        EXPECT_EQ(rest.presses.back(), at);
    }
    recorder.stop();
    EXPECT_FALSE(rest.started);
}

// Where the window stays, what is read now stands, unless what was read at
// rest has gone from the screen since: the press closed it (a popover), or
// nothing could be read now.
TEST_F(StepRecorderTest, WhatLayUnderThePointerAtRestAnswersWhereItWentFromTheWindow)
{
    const WindowHit editor = windows.windows[1];
    ElementHit rename = button(QStringLiteral("Rename"), editorPid, 92);
    const QString save = Captions::caption(StepKind::click, button("Save").info, "Text Editor");
    const QString renamed = Captions::caption(StepKind::click, rename.info, "Text Editor");
    struct Case {
        const char *name;
        std::optional<ElementHit> atRest;
        std::optional<bool> stillShows;
        bool readNow;
        QString caption;
        bool restPicture;
        int showsAsked;
    };
    const Case cases[] = {
        {"the control read at rest went", rename, false, true, renamed, true, 1},
        {"it still shows", rename, true, true, save, false, 1},
        {"whether it shows is not known", rename, std::nullopt, true, save, false, 1},
        {"the same control", button("Save"), false, true, save, false, 0},
        {"nothing read now", rename, true, false, renamed, true, 0},
        {"nothing read at rest", std::nullopt, false, true, save, false, 0},
    };
    ASSERT_TRUE(recorder.start());
    qint64 at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierPresses();
        at += 10'000'000'000;
        RestRead read;
        read.position = {100, 200};
        read.restedAt = at - 300'000'000;
        read.window = editor;
        read.element = c.atRest;
        read.pixels = std::make_shared<const HeldPixels>(
            HeldPixels{QImage(800, 600, QImage::Format_RGB32), editor.bounds});
        rest.reads = {read};
        rest.shows = c.stillShows;
        rest.showsAsked = 0;
        elements.atPoint = [&](double, double) {
            return c.readNow ? std::optional(button(QStringLiteral("Save"))) : std::nullopt;
        };
        MouseDown down{MouseDown::Button::Left, 1, {100, 200}, 0, false, 7, at};
        down.topLevelAtPress = editor.id;
        input.press(down);
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(delivered[0].step->caption, c.caption);
        EXPECT_EQ(delivered[0].png, c.restPicture ? rest.png : QByteArray("PNGDATA"));
        EXPECT_EQ(rest.showsAsked, c.showsAsked);
    }
}

// A menu that went: what was read at rest names the press, the entry read
// when the menu came where nothing was read at rest; the picture is the
// menu's at rest.
TEST_F(StepRecorderTest, WhatLayUnderThePointerAtRestAnswersForAMenuThatWent)
{
    WindowHit menu;
    menu.id = 0x400300;
    menu.pid = editorPid;
    menu.bounds = {50, 150, 200, 200};
    menu.layer = WindowLayer::popup;
    ElementInfo entry;
    entry.role = QStringLiteral("AXMenuItem");
    entry.name = QStringLiteral("New");
    entry.menuPath = {QStringLiteral("File"), QStringLiteral("New")};
    ElementInfo other = entry;
    other.name = QStringLiteral("Open");
    other.menuPath = {QStringLiteral("File"), QStringLiteral("Open")};
    struct Case {
        const char *name;
        bool kept;
        bool readAtRest;
        ElementInfo expected;
    };
    const Case cases[] = {{"read when it came and at rest", true, true, other},
                          {"read only when it came", true, false, entry},
                          {"read only at rest", false, true, other}};
    ASSERT_TRUE(recorder.start());
    qint64 at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierPresses();
        at += 10'000'000'000;
        input.gonePopup = menu;
        elements.inGonePopup = [&](double, double) {
            return c.kept ? std::optional(ElementHit{entry, editorPid, 77}) : std::nullopt;
        };
        RestRead read;
        read.position = {100, 200};
        read.restedAt = at - 300'000'000;
        read.window = menu;
        if (c.readAtRest)
            read.element = ElementHit{other, editorPid, 78};
        read.pixels = std::make_shared<const HeldPixels>(
            HeldPixels{QImage(200, 200, QImage::Format_RGB32), menu.bounds});
        rest.reads = {read};
        MouseDown down{MouseDown::Button::Left, 1, {100, 200}, 0, false, 7, at};
        down.topLevelAtPress = menu.id;
        input.press(down);
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(delivered[0].step->caption,
                  Captions::caption(StepKind::click, c.expected, "Text Editor"));
        EXPECT_EQ(delivered[0].png, rest.png);
    }
}

TEST_F(StepRecorderTest, ButtonModifiersAndCountDecideTheKind)
{
    using B = MouseDown::Button;
    struct Case {
        const char *name;
        B button;
        quint32 modifiers;
        int count;
        std::optional<StepKind> step; // none: a double-click hand-off
    };
    const Case cases[] = {
        {"left", B::Left, 0, 1, StepKind::click},
        {"right", B::Right, 0, 1, StepKind::rightClick},
        {"ctrl-left", B::Left, InputModifier::control, 1, StepKind::rightClick},
        {"right twice", B::Right, 0, 2, StepKind::rightClick},
        {"ctrl-left twice", B::Left, InputModifier::control, 2, StepKind::rightClick},
        {"shift-left", B::Left, InputModifier::shift, 1, StepKind::click},
        {"alt-left", B::Left, InputModifier::alt, 1, StepKind::click},
        {"left twice", B::Left, 0, 2, std::nullopt},
        {"left three times", B::Left, 0, 3, std::nullopt},
    };
    ASSERT_TRUE(recorder.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        click({100, 100}, c.count, c.button, c.modifiers);
        ASSERT_TRUE(waitFor(1));
        ASSERT_TRUE(settle());
        ASSERT_EQ(delivered.size(), 1u);
        if (c.step) {
            ASSERT_TRUE(delivered[0].step);
            EXPECT_EQ(delivered[0].step->kind, *c.step);
            EXPECT_EQ(delivered[0].step->caption,
                      Captions::caption(*c.step, button("Save").info, "Text Editor"));
        } else {
            EXPECT_EQ(delivered[0].doubleClick, now);
        }
    }
}

TEST_F(StepRecorderTest, ADoubleClickGivesOneStepThenTheHandOff)
{
    ASSERT_TRUE(recorder.start());
    click({100, 100}, 1);
    const Date first = now;
    now = Date{first.secondsSinceReference + 0.2};
    click({100, 100}, 2);
    const Date second = now;
    now = Date{first.secondsSinceReference + 0.4};
    click({100, 100}, 3);
    ASSERT_TRUE(waitFor(3));
    ASSERT_TRUE(settle());

    ASSERT_EQ(delivered.size(), 3u);
    ASSERT_TRUE(delivered[0].step);
    EXPECT_EQ(delivered[0].step->date, first);
    EXPECT_EQ(delivered[1].doubleClick, second);
    EXPECT_EQ(delivered[2].doubleClick, now);
    // The second and third clicks read nothing.
    EXPECT_EQ(elements.pointReads, 1);
    EXPECT_EQ(capture.requests.size(), 1);
}

// Every picture is asked for at its click, without waiting for the pictures
// before it; steps still arrive in click order, however the pictures finish.
TEST_F(StepRecorderTest, StepsArriveInClickOrderWhateverThePicturesTake)
{
    // How many pictures had been asked for when each control was read: the
    // picture comes first, so the window is pictured before it can change.
    std::vector<qsizetype> picturesWhenRead;
    elements.atPoint = [&](double x, double) -> std::optional<ElementHit> {
        picturesWhenRead.push_back(capture.requests.size());
        return button(x < 300       ? QStringLiteral("First")
                          : x < 600 ? QStringLiteral("Second")
                                    : QStringLiteral("Third"));
    };
    capture.holdCaptures = true;
    ASSERT_TRUE(recorder.start());
    click({100, 100});
    click({100, 100}, 2); // its hand-off waits for the first picture too
    click({400, 100});
    type(1);
    click({700, 100});

    // All three pictures were asked for at the clicks, in click order.
    ASSERT_EQ(capture.requests.size(), 3);
    EXPECT_EQ(picturesWhenRead, (std::vector<qsizetype>{1, 2, 3}));
    EXPECT_EQ(capture.requests[0].x, 100);
    EXPECT_EQ(capture.requests[1].x, 400);
    EXPECT_EQ(capture.requests[2].x, 700);

    // The last and the middle picture finish first: nothing may overtake the
    // first click.
    capture.finish(2, CapturedStill{QByteArray("THREE"), {0.3, 0.3}});
    capture.finish(1, CapturedStill{QByteArray("TWO"), {0.2, 0.2}});
    QTest::qWait(20); // give a wrongly eager chain the chance to deliver
    EXPECT_TRUE(delivered.empty());

    capture.finish(0, CapturedStill{QByteArray("ONE"), {0.1, 0.1}});
    ASSERT_TRUE(waitFor(5));

    ASSERT_EQ(delivered.size(), 5u);
    EXPECT_EQ(delivered[0].step->element->name, "First");
    EXPECT_EQ(delivered[0].png, QByteArray("ONE"));
    EXPECT_TRUE(delivered[1].doubleClick);
    EXPECT_EQ(delivered[2].step->element->name, "Second");
    EXPECT_EQ(delivered[2].png, QByteArray("TWO"));
    EXPECT_EQ(delivered[3].step->kind, StepKind::typing);
    EXPECT_EQ(delivered[4].step->element->name, "Third");
    EXPECT_EQ(delivered[4].png, QByteArray("THREE"));
}

TEST_F(StepRecorderTest, AClickWithoutPictureHasNoClickPoint)
{
    for (const std::optional<CapturedStill> &result :
         {std::optional<CapturedStill>(),
          std::optional<CapturedStill>(CapturedStill{QByteArray(), {0.5, 0.5}})}) {
        SCOPED_TRACE(result ? "empty picture" : "no picture");
        delivered.clear();
        capture.result = result;
        ASSERT_TRUE(recorder.start());
        click({100, 100});
        ASSERT_TRUE(waitFor(1));
        ASSERT_TRUE(delivered[0].step);
        EXPECT_FALSE(delivered[0].png);
        EXPECT_FALSE(delivered[0].step->click);
        EXPECT_EQ(delivered[0].step->kind, StepKind::click);
    }
}

TEST_F(StepRecorderTest, NamesComeFromTheElementTheApplicationOrTheWindow)
{
    struct Case {
        const char *name;
        bool element, window, knownApp;
        QString appName;
        std::optional<QString> bundleID, windowTitle;
    };
    const Case cases[] = {
        {"element and app", true, true, true, "Text Editor", "org.example.Editor", "Report.txt"},
        {"window only", false, true, true, "Text Editor", "org.example.Editor",
         "Report.txt - Editor"},
        {"unknown app: window owner", false, true, false, "editor", std::nullopt,
         "Report.txt - Editor"},
        {"nothing at all", false, false, true, "", std::nullopt, std::nullopt},
    };
    ASSERT_TRUE(recorder.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        elements.atPoint = [c](double, double) -> std::optional<ElementHit> {
            return c.element ? std::optional<ElementHit>(button("Save")) : std::nullopt;
        };
        const QPoint at = c.window ? QPoint(100, 100) : QPoint(900, 900);
        if (!c.knownApp)
            apps.applications.remove(editorPid);
        click(at);
        ASSERT_TRUE(waitFor(1));
        const Step &step = *delivered[0].step;
        EXPECT_EQ(step.appName, c.appName);
        EXPECT_EQ(step.bundleID, c.bundleID);
        EXPECT_EQ(step.windowTitle, c.windowTitle);
        EXPECT_EQ(step.caption,
                  Captions::caption(StepKind::click,
                                    c.element ? std::optional<ElementInfo>(button("Save").info)
                                              : std::nullopt,
                                    c.appName));
    }
}

// A picture made the way the real capture makes it: by a task of the thread
// pool, which leaves no promise behind to clean up after its future. The
// task waits until the test lets it finish.
class PooledCapture : public StillCapture {
public:
    QByteArray png = QByteArray(4096, 'p');
    QSemaphore go;

    QFuture<std::optional<CapturedStill>> captureStill(const std::optional<WindowHit> &, int,
                                                       double, double) override
    {
        return QtConcurrent::run([this, png = png] {
            go.acquire();
            return std::optional<CapturedStill>(CapturedStill{png, NormPoint{0.5, 0.5}});
        });
    }
};

TEST_F(StepRecorderTest, APictureIsFreedOnceItsStepIsDelivered)
{
    PooledCapture pooled;
    StepRecorder pooledRecorder{{input, windows, elements, pooled, apps, secure, permissions,
                                 [this] { return now; }, ownPid}};
    deliverInto(pooledRecorder, delivered, 2400, true);
    ASSERT_TRUE(pooledRecorder.start());
    click({100, 200});
    // The step's job waits for the picture, which is still being made.
    QCoreApplication::processEvents();
    pooled.go.release();
    ASSERT_TRUE(waitFor(1));
    ASSERT_TRUE(delivered[0].png);
    EXPECT_EQ(*delivered[0].png, pooled.png);

    delivered.clear();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Nothing but the test holds the picture's bytes any more: the future
    // that carried them and the work that waited for it are gone.
    EXPECT_TRUE(pooled.png.isDetached());
}

// --- our own process -----------------------------------------------------

TEST_F(StepRecorderTest, ClicksOnOurOwnWindowsMakeNoStepButEndTheTypingRun)
{
    struct Case {
        const char *name;
        QPoint at;
        bool flagged; // the input source saw our window under the pointer
        std::optional<ElementHit> element;
        bool readsElement; // only when the window did not tell already
        // The picture is taken before the control is read; when only the
        // control tells it is ours, that picture is dropped with the click.
        bool asksPicture;
    };
    const Case cases[] = {
        {"pointer on our window", {100, 100}, true, button("Save"), false, false},
        {"our window in front there", {1100, 100}, false, button("Save"), false, false},
        {"our element", {100, 100}, false, button("Save", ownPid), true, true},
    };
    qsizetype picturesAsked = 0;
    elements.focused = field("Name", 77);
    ASSERT_TRUE(recorder.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        elements.atPoint = [c](double, double) { return c.element; };
        type();
        ASSERT_TRUE(recorder.typing().current);
        const int readsBefore = elements.pointReads;
        click(c.at, 1, MouseDown::Button::Left, 0, c.flagged);
        EXPECT_FALSE(recorder.typing().current);
        // A double click on our window hands nothing off either; only the
        // window can tell, as the second click reads no element.
        if (!c.readsElement)
            click(c.at, 2, MouseDown::Button::Left, 0, c.flagged);
        EXPECT_EQ(elements.pointReads - readsBefore, c.readsElement ? 1 : 0);
        picturesAsked += c.asksPicture ? 1 : 0;
        EXPECT_EQ(capture.requests.size(), picturesAsked);
    }
    ASSERT_TRUE(settle());
    for (const Delivery &d : delivered) {
        ASSERT_TRUE(d.step);
        EXPECT_EQ(d.step->kind, StepKind::typing);
    }
}

// --- typing --------------------------------------------------------------

TEST_F(StepRecorderTest, TypingMakesOneStepPerFieldAndAfterEveryClick)
{
    ASSERT_TRUE(recorder.start());
    elements.focused = field("Name", 77);
    const Date firstKey = now;
    type(5);
    now = Date{firstKey.secondsSinceReference + 3};
    type(20);
    elements.focused = field("City", 78);
    type(3);
    click({100, 100});
    type(2);
    ASSERT_TRUE(waitFor(4));
    ASSERT_TRUE(settle());

    const std::vector<Step> made = steps();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].kind, StepKind::typing);
    EXPECT_EQ(made[0].element, field("Name", 77).info);
    EXPECT_EQ(made[0].caption,
              Captions::caption(StepKind::typing, field("Name", 77).info, "Text Editor"));
    EXPECT_EQ(made[0].date, firstKey);
    EXPECT_EQ(made[0].appName, "Text Editor");
    EXPECT_EQ(made[0].bundleID, "org.example.Editor");
    EXPECT_EQ(made[0].windowTitle, "Sign in");
    EXPECT_FALSE(made[0].click);
    EXPECT_FALSE(delivered[0].png);
    EXPECT_EQ(made[1].element->name, "City");
    EXPECT_EQ(made[2].kind, StepKind::click);
    EXPECT_EQ(made[3].element->name, "City"); // same field, but after a click
}

TEST_F(StepRecorderTest, ShortcutsMakeNoStepAndKeepTheRun)
{
    ASSERT_TRUE(recorder.start());
    elements.focused = field("Name", 77);
    type();
    for (quint32 modifiers : {InputModifier::control, InputModifier::alt, InputModifier::super,
                              InputModifier::control | InputModifier::shift}) {
        elements.focused = field("City", 78); // even into another field
        type(1, modifiers);
    }
    elements.focused = field("Name", 77);
    type(1, InputModifier::shift); // capitals are typing
    ASSERT_TRUE(settle());
    EXPECT_EQ(steps().size(), 1u);
    EXPECT_EQ(recorder.typing().current, 77);
}

TEST_F(StepRecorderTest, PasswordFieldsAndTheScreenLockerMakeNoStep)
{
    ASSERT_TRUE(recorder.start());
    elements.focused = field("Name", 77);
    type();
    elements.focused = field("Password", 79, true);
    type(8);
    EXPECT_FALSE(recorder.typing().current); // the password field ended the run
    elements.focused = field("Name", 77);
    type(); // so the same field again is a new step

    secure.active = true;
    type(1, InputModifier::control); // a shortcut leaves the run alone
    EXPECT_EQ(recorder.typing().current, 77);
    type(4);
    EXPECT_FALSE(recorder.typing().current);
    secure.active = false;
    type();
    ASSERT_TRUE(settle());

    const std::vector<Step> made = steps();
    ASSERT_EQ(made.size(), 3u);
    for (const Step &s : made)
        EXPECT_EQ(s.element->name, "Name");
}

TEST_F(StepRecorderTest, WhereTheFocusIsDecidesTheTarget)
{
    struct Case {
        const char *name;
        std::optional<ElementHit> focused;
        std::optional<qint32> front;
        bool flaggedOwn;
        bool step;
        QString appName;
    };
    const Case cases[] = {
        {"focused field", field("Name", 77), editorPid, false, true, "Text Editor"},
        {"no element: the front app", std::nullopt, browserPid, false, true, "Browser"},
        {"neither", std::nullopt, std::nullopt, false, false, ""},
        {"our own field", field("Search", 90, false, ownPid), editorPid, false, false, ""},
        {"no element, we are in front", std::nullopt, ownPid, false, false, ""},
        {"our window has the focus", field("Name", 77), editorPid, true, false, ""},
        // Keys on a control that takes no text move the focus on or press it.
        {"a focused button", button("Sign in", editorPid, 81), editorPid, false, false, ""},
        // The front application tells its controls but names no focused
        // one: the focus is on its way, maybe into a password field.
        {"no element from an application that tells its controls", std::nullopt, editorPid, false,
         false, ""},
    };
    elements.accessible = {editorPid};
    ASSERT_TRUE(recorder.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        recorder.stop();
        ASSERT_TRUE(recorder.start());
        elements.focused = c.focused;
        apps.frontmostPid = c.front;
        type(1, 0, c.flaggedOwn);
        ASSERT_TRUE(settle());
        ASSERT_EQ(delivered.size(), c.step ? 1u : 0u);
        if (c.step) {
            EXPECT_EQ(delivered[0].step->appName, c.appName);
            EXPECT_EQ(delivered[0].step->element,
                      c.focused ? std::optional(c.focused->info) : std::nullopt);
        }
    }
}

TEST_F(StepRecorderTest, TabbingThroughControlsMakesNoStepButEndsTheRun)
{
    ASSERT_TRUE(recorder.start());
    elements.focused = field("Name", 77);
    type(4);
    elements.focused = button("Sign in", editorPid, 81); // Tab onto the button
    type(1);
    elements.focused = field("Name", 77); // and back into the field
    type(2);
    ASSERT_TRUE(settle());
    const std::vector<Step> made = steps();
    ASSERT_EQ(made.size(), 2u);
    for (const Step &s : made) {
        EXPECT_EQ(s.kind, StepKind::typing);
        EXPECT_EQ(s.element->name, "Name");
    }
}

// A web page's rich-text field is a section that says it is editable.
TEST_F(StepRecorderTest, AnyElementThatSaysItIsEditableTakesText)
{
    ASSERT_TRUE(recorder.start());
    ElementHit section = button("Message", editorPid, 82);
    section.info.role = QStringLiteral("AXGroup");
    section.editable = true;
    ElementHit plainSection = section;
    plainSection.identity = 83;
    plainSection.editable = false;
    ElementHit editablePassword = field("Password", 84, true);
    editablePassword.editable = true;
    for (const ElementHit &focused : {section, plainSection, editablePassword}) {
        elements.focused = focused;
        type(3);
    }
    ASSERT_TRUE(settle());
    const std::vector<Step> made = steps();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].kind, StepKind::typing);
    EXPECT_EQ(made[0].element, section.info);
}

// The focus is read when the recorder gets to a key; the field's own text
// changes tell afterwards whether the keys went into it.
TEST_F(StepRecorderTest, ATypingStepWaitsForItsFieldToChange)
{
    struct Case {
        const char *name;
        std::optional<bool> changed;
        bool step;
    };
    const Case cases[] = {
        {"the field's text changed", true, true},
        // The keys went elsewhere: a burst of them had moved the focus on
        // before the recorder got to the first (a password and its Tab).
        {"other text changed, not the field's", false, false},
        {"the application announces no text changes", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        ASSERT_TRUE(recorder.start());
        elements.focused = field("Hint", 80);
        elements.textChanged = c.changed;
        type(3);
        ASSERT_TRUE(settle());
        ASSERT_EQ(delivered.size(), c.step ? 1u : 0u);
        if (c.step) {
            EXPECT_EQ(delivered[0].step->element->name, "Hint");
        }
        // Keys that do go into the field later make its step.
        EXPECT_EQ(recorder.typing().current.has_value(), c.step);
        elements.textChanged = true;
        type();
        ASSERT_TRUE(settle());
        EXPECT_EQ(delivered.size(), 1u);
    }
}

// A key may already have been taken by its application before the recorder
// got to the press before it: the field's changes count from that press on.
TEST_F(StepRecorderTest, ATypingStepCountsTheFieldsChangesFromThePressBeforeIt)
{
    elements.mark = 3;
    ASSERT_TRUE(recorder.start());
    elements.mark = 7;
    click({100, 100});
    elements.mark = 9;
    elements.focused = field("Hint", 80);
    type();
    elements.mark = 12;
    type();
    ASSERT_TRUE(settle());
    EXPECT_EQ(elements.askedSince, std::vector<quint64>{7});
}

TEST_F(StepRecorderTest, TextChangesAreHeardUntilTheLastTypingStepIsJudged)
{
    ASSERT_TRUE(recorder.start());
    elements.focused = field("Hint", 80);
    elements.textChanged = std::nullopt; // the step waits as long as it may
    type();
    recorder.stop();
    EXPECT_TRUE(elements.hearing);
    EXPECT_FALSE(elements.hearingShown); // nothing left to read
    ASSERT_TRUE(settle());
    EXPECT_FALSE(elements.hearing);
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(StepRecorderTest, NoTypingStepsWhenTypingIsNotRecorded)
{
    configure(2400, false);
    ASSERT_TRUE(recorder.start());
    elements.focused = field("Name", 77);
    type(5);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(elements.focusReads, 0);
}

} // namespace
