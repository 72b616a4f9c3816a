// Hearing when elements of another application come on the screen.
#include "TavelrowKit/ElementReader.h"
#include "platform/atspi/AXNode.h"
#include "platform/atspi/AXReader.h"
#include "platform/atspi/AtSpiSession.h"
#include "platform/atspi/ShowingWatcher.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/portable/SnapshotNode.h"
#include "platform/portable/SteadyClock.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/AccessibilityRegistry.h"
#include "support/FakeMenuApplication.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"
#include "support/XTestInput.h"

#include <atspi/atspi.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace tavelrow::live {
namespace {

constexpr uint8_t escapeKeycode = 9;

struct Element {
    QByteArray bus;
    QByteArray path;
};

// The target window's children that are on the screen and hold the point,
// in the order the window lists them.
std::vector<Element> showingChildrenAt(qint64 pid, const QPoint &p)
{
    std::vector<Element> found;
    AtspiAccessible *desktop = atspi_get_desktop(0);
    const gint apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint a = 0; a < apps; ++a) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, a, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(pid)) {
            AtspiAccessible *frame = atspi_accessible_get_child_at_index(app, 0, nullptr);
            const gint children = frame ? atspi_accessible_get_child_count(frame, nullptr) : 0;
            for (gint c = 0; c < children; ++c) {
                AtspiAccessible *child = atspi_accessible_get_child_at_index(frame, c, nullptr);
                if (!child)
                    continue;
                AtspiStateSet *states = atspi_accessible_get_state_set(child);
                AtspiComponent *component = atspi_accessible_get_component_iface(child);
                const bool holds = component
                    && atspi_component_contains(component, p.x(), p.y(), ATSPI_COORD_TYPE_SCREEN,
                                                nullptr);
                const AtspiObject *object = ATSPI_OBJECT(child);
                if (holds && states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING)
                    && object->app && object->app->bus_name && object->path)
                    found.push_back({object->app->bus_name, object->path});
                if (component)
                    g_object_unref(component);
                if (states)
                    g_object_unref(states);
                g_object_unref(child);
            }
            if (frame)
                g_object_unref(frame);
        }
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

class ShowingWatcherTest : public LiveTest {};

TEST_F(ShowingWatcherTest, TellsWhatCameOnTheScreenAfterAMomentAndAsksOnlyWhileItLives)
{
    XTestInput input;
    ASSERT_TRUE(input.isValid());
    TargetProcess target({}, Toolkit::gtk);
    ASSERT_TRUE(target.waitShown());
    const QPoint row = target.widget("file.notes.txt").center();
    ASSERT_EQ(showingChildrenAt(target.pid(), row).size(), 1u); // the window's contents

    auto watcher = std::make_unique<ShowingWatcher>();
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    // The registry told the target before it answered; once the target has
    // answered a question asked after that, it has heard.
    ASSERT_FALSE(showingChildrenAt(target.pid(), row).empty());

    const qint64 beforePress = SteadyClock::nowNs();
    input.click(row, 3);
    ASSERT_TRUE(target.waitEvent("menu").has_value());
    const std::vector<Element> over = showingChildrenAt(target.pid(), row);
    ASSERT_EQ(over.size(), 2u); // the window's contents, and the popover over them
    const Element &contents = over[0];
    const Element &popover = over[1];

    EXPECT_TRUE(watcher->cameAfter(popover.bus, popover.path, beforePress, patienceMs));
    // Its word has been taken in by now (on a busy machine it may come after
    // the target printed its menu): it did not come after this.
    const qint64 heard = SteadyClock::nowNs();
    EXPECT_FALSE(watcher->cameAfter(popover.bus, popover.path, heard, patienceMs));
    // On the screen since before the watcher listened: never heard of.
    EXPECT_FALSE(watcher->cameAfter(contents.bus, contents.path, beforePress, patienceMs));
    // An application that is gone: nothing heard, and the question to it
    // comes back with an error instead of an answer.
    EXPECT_FALSE(
        watcher->cameAfter(":1.9999", "/org/a11y/atspi/accessible/1", beforePress, patienceMs));

    input.tapKey(escapeKeycode);
    ASSERT_TRUE(target.waitEvent("closed").has_value());

    // Applications stop telling once nobody listens.
    watcher.reset();
    EXPECT_TRUE(waitUntil([] { return !showingIsAskedFor(); }));
}

// Whether a thread of this process bears the name.
bool threadRuns(const QByteArray &threadName)
{
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == threadName)
            return true;
    }
    return false;
}

// Whether a call on the session bus comes back.
bool sessionBusAnswers()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.a11y.Bus").isValid();
}

// An accessibility bus that takes connections and never answers (a hung or
// stopped bus) is not connected to: connecting would wait for it for good,
// holding up the stop of a recording and every D-Bus call of the program.
// The watcher is let go of at once, and its thread ends on its own.
TEST_F(ShowingWatcherTest, ABusThatNeverAnswersHoldsNothingUp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(folder.filePath(QStringLiteral("bus"))));
    ASSERT_TRUE(sessionBusAnswers());
    ASSERT_FALSE(threadRuns("ShowingWatcher"));
    const QByteArray saved = qgetenv("AT_SPI_BUS_ADDRESS");
    const bool hadAddress = qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS");
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=" + QFile::encodeName(bus.fullServerName()));

    auto watcher = std::make_unique<ShowingWatcher>();
    QLocalSocket *peer = nullptr;
    // The watcher has reached the bus and waits for its word.
    const bool reached = waitUntil([&] {
        if (!peer)
            peer = bus.nextPendingConnection();
        return peer && peer->bytesAvailable() > 0;
    });
    if (hadAddress)
        qputenv("AT_SPI_BUS_ADDRESS", saved);
    else
        qunsetenv("AT_SPI_BUS_ADDRESS");
    ASSERT_TRUE(reached);

    watcher.reset();
    EXPECT_TRUE(sessionBusAnswers());
    EXPECT_TRUE(waitUntil([] { return !threadRuns("ShowingWatcher"); }))
        << "the thread waits for the bus";
    EXPECT_FALSE(bus.hasPendingConnections()) << "connected to the bus after all";
}

// A popup of the target, opened with a click on `opener`, and the entry in
// it that a press lands on.
struct PopupCase {
    Toolkit toolkit;
    const char *opener;
    const char *opened; // the event the target prints
    const char *entry;
};

// The readers of the live tree, and of popups as they come.
struct Readers {
    XTestInput input;
    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    AXReader reader{windows, patienceMs};
};

// Opens the popup, and sees that the watcher kept what it held: once it
// went, its entry under the point reads as the live tree read it while it
// was open.
void expectKeptOnceItWent(Readers &r, TargetProcess &target, ShowingWatcher &watcher,
                          const PopupCase &c)
{
    r.input.click(target.widget(c.opener).center());
    const std::optional<QJsonObject> opened = target.waitEvent(c.opened);
    ASSERT_TRUE(opened.has_value());
    const QPoint p = TargetProcess::menuItem(*opened, c.entry).center();
    const std::optional<WindowHit> window = r.windows.windowUnderPoint(p.x(), p.y());
    ASSERT_TRUE(window.has_value());
    const std::optional<ElementHit> live = r.reader.elementInWindow(*window, p.x(), p.y(), 0);
    ASSERT_TRUE(live.has_value());

    // A press at `at` on the point; the popup shown before it counts.
    const auto keptAt = [&](qint64 at, int timeoutMs) {
        return watcher.popupAt(window->pid, p.x(), p.y(), window->bounds, at, at, timeoutMs);
    };
    ASSERT_TRUE(waitUntil([&] { return keptAt(SteadyClock::nowNs(), 0).has_value(); }));
    const qint64 pressed = SteadyClock::nowNs();
    std::optional<ShownPopups::Found> kept = keptAt(pressed, patienceMs);
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->hiddenAt); // still open

    r.input.tapKey(escapeKeycode);
    ASSERT_TRUE(waitUntil([&] {
        kept = keptAt(pressed, patienceMs);
        return kept && kept->hiddenAt;
    }));
    const SnapshotElement &e = kept->snapshot->elements[size_t(kept->element)];
    const ElementInfo read = ElementReader::read(SnapshotNode(kept->snapshot, kept->element));
    EXPECT_EQ(read.toJson(), live->info.toJson());
    EXPECT_EQ(elementIdentity(AXNode::elementHash(kept->snapshot->bus, e.path), window->pid),
              live->identity);
    // Gone before a later press: not what that press was on.
    EXPECT_FALSE(keptAt(SteadyClock::nowNs(), patienceMs));
}

// A target, and a watcher it has heard of.
struct Watched {
    TargetProcess target;
    std::unique_ptr<ShowingWatcher> watcher;
};

void watch(Readers &r, Watched &w)
{
    ASSERT_TRUE(w.target.waitShown());
    w.watcher = std::make_unique<ShowingWatcher>();
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    // Once the target has answered a question asked after that, it has
    // heard.
    const QPoint field = w.target.widget("nameField").center();
    ASSERT_TRUE(r.reader.elementAtPoint(field.x(), field.y()).has_value());
}

// Letting go of the watcher (as a recording stops) while a popup read waits
// for a program that does not answer returns at once: the read ends on its
// own thread, which then ends too.
TEST_F(ShowingWatcherTest, LettingGoWhileAReadWaitsReturnsAtOnce)
{
    const QString address = accessibilityBusAddress();
    ASSERT_FALSE(address.isEmpty());
    const QString name = QStringLiteral("never-answers");
    const auto leaveTheBus = qScopeGuard([&] { QDBusConnection::disconnectFromBus(name); });
    FakeMenuApplication silent;
    ASSERT_TRUE(silent.serveOn(QDBusConnection::connectToBus(address, name)));
    silent.answer("*", FakeMenuApplication::silence());
    ASSERT_TRUE(waitUntil([] { return !threadRuns("PopupReader"); }));

    auto watcher = std::make_unique<ShowingWatcher>();
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    silent.sayShowing();
    ASSERT_TRUE(waitUntil([&] { return silent.asked("GetRole") > 0; }));

    QElapsedTimer letGo;
    letGo.start();
    watcher.reset();
    EXPECT_LT(letGo.elapsed(), AtSpiSession::messageTimeoutMs / 2);
    EXPECT_TRUE(waitUntil([] { return !threadRuns("PopupReader"); }));
}

// On a busy machine a menu is read a while after it came, and the press on
// it may come in before the read is done: the press waits for the read, and
// the entry read while the menu still showed names it.
TEST_F(ShowingWatcherTest, AMenuStillBeingReadAtThePressAnswersForItOnceRead)
{
    const QString address = accessibilityBusAddress();
    ASSERT_FALSE(address.isEmpty());
    const QString name = QStringLiteral("slow-menu");
    const auto leaveTheBus = qScopeGuard([&] { QDBusConnection::disconnectFromBus(name); });
    FakeMenuApplication slow;
    ASSERT_TRUE(slow.serveOn(QDBusConnection::connectToBus(address, name)));
    ShowingWatcher watcher;
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    slow.answerLate(20);

    slow.sayShowing();
    ASSERT_TRUE(waitUntil([&] { return slow.asked("GetRole") > 0; }));
    QElapsedTimer reading;
    reading.start();
    waitUntil([&] { return reading.elapsed() >= 100; });
    const qint64 pressedAt = SteadyClock::nowNs();
    ASSERT_EQ(slow.asked("GetChildren"), 0) << "the read was done before the press";
    // The second entry; the menu's window is the menu.
    auto found = QtConcurrent::run([&] {
        return watcher.gonePopupAt(qint32(QCoreApplication::applicationPid()), 50, 40,
                                   ScreenRect{10, 10, 100, 60}, pressedAt, pressedAt, 0);
    });
    ASSERT_TRUE(waitUntil([&] { return found.isFinished(); }));
    const std::optional<ShownPopups::Found> entry = found.result();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->snapshot->elements[size_t(entry->element)].path, "/entry1");
    EXPECT_GT(entry->snapshot->takenAt, pressedAt);
}

// A menu, list or popover read when it came, and kept once it went: its
// entry under a point reads as the live tree read it while it was open.
TEST_F(ShowingWatcherTest, KeepsWhatAPopupHeldOnceItWent)
{
    const PopupCase cases[] = {
        {Toolkit::qt, "menu.File", "menu", "Open..."},
        {Toolkit::qt5, "menu.File", "menu", "New"},
        {Toolkit::gtk, "menu.File", "menu", "New"},
        {Toolkit::gtk, "combo", "list", "Green"},
        {Toolkit::gtk, "options", "menu", "Show Hidden Files"},
    };
    Readers r;
    ASSERT_TRUE(r.input.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.opener) + " " + c.entry);
        Watched w{TargetProcess({"--at", "40,40"}, c.toolkit), nullptr};
        watch(r, w);
        expectKeptOnceItWent(r, w.target, *w.watcher, c);
    }
}

// Any program on the accessibility bus may say that something came on the
// screen, and answer what it likes when asked about it. Programs that answer
// with other types than asked for, with lists of any length, or never, do
// not end the watching process, and do not keep it from reading the
// target's menu right while they go on.
TEST_F(ShowingWatcherTest, ProgramsThatAnswerStrangelyHoldUpNothing)
{
    Readers r;
    ASSERT_TRUE(r.input.isValid());
    Watched w{TargetProcess({"--at", "40,40"}, Toolkit::qt), nullptr};
    watch(r, w);

    const QString address = accessibilityBusAddress();
    ASSERT_FALSE(address.isEmpty());
    const auto onTheBus = [&](FakeMenuApplication &app, const QString &name) {
        QDBusConnection::disconnectFromBus(name);
        return app.serveOn(QDBusConnection::connectToBus(address, name));
    };
    const QString strange = QStringLiteral("strange-types"), huge = QStringLiteral("huge-answers"),
                  silent = QStringLiteral("no-answers");
    const auto leaveTheBus = qScopeGuard([&] {
        for (const QString &name : {strange, huge, silent})
            QDBusConnection::disconnectFromBus(name);
    });

    FakeMenuApplication strangeTypes;
    ASSERT_TRUE(onTheBus(strangeTypes, strange));
    strangeTypes.answer("GetExtents",
                        FakeMenuApplication::with({FakeMenuApplication::oneNumber(1)}));
    strangeTypes.answer("GetChildren",
                        FakeMenuApplication::with({QVariant::fromValue(QList<int>{1, 2})}));
    strangeTypes.answer("Parent",
                        FakeMenuApplication::with(
                            {FakeMenuApplication::property(FakeMenuApplication::oneNumber(1))}));
    strangeTypes.sayShowing();

    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many << QStringLiteral("/entry%1").arg(i);
    FakeMenuApplication hugeAnswers;
    ASSERT_TRUE(onTheBus(hugeAnswers, huge));
    hugeAnswers.answer("GetChildren", [&](const QDBusMessage &call) {
        return std::optional(QList<QVariant>{FakeMenuApplication::references(
            call.path() == QLatin1String("/menu") ? many : QStringList())});
    });
    hugeAnswers.sayShowing();

    // Both were read; the watching process lives on.
    ASSERT_TRUE(waitUntil(
        [&] { return strangeTypes.asked("GetChildren") > 0 && hugeAnswers.asked("GetRole") > 1; }));

    // One that never answers, and keeps saying that things came, all the
    // time the target's menu is read.
    FakeMenuApplication noAnswers;
    ASSERT_TRUE(onTheBus(noAnswers, silent));
    noAnswers.answer("*", FakeMenuApplication::silence());
    int said = 0;
    QTimer chatter;
    QObject::connect(&chatter, &QTimer::timeout,
                     [&] { noAnswers.sayShowing(QStringLiteral("/said%1").arg(++said)); });
    chatter.start(10);
    ASSERT_TRUE(waitUntil([&] { return noAnswers.asked("GetRole") > 0; }));

    expectKeptOnceItWent(r, w.target, *w.watcher, {Toolkit::qt, "menu.File", "menu", "Open..."});
    chatter.stop();
}

} // namespace
} // namespace tavelrow::live
