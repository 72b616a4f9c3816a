// Recording with the real tavelrow program, driven the way a person does it:
// from the tray menu or the global shortcut, with clicks and typing in
// another program, then read back from disk.
#include "LiveProgram.h"
#include "TavelrowKit/RecordingStore.h"
#include "TavelrowKit/Shortcut.h"
#include "platform/atspi/AXReader.h"
#include "platform/atspi/AtSpiSession.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/TargetProcess.h"
#include "x11/SyntheticInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <QThread>

#include <cstdio>

#include <atspi/atspi.h>

namespace tavelrow::live {
namespace {

using tavelrow::testing::SyntheticInput;

// Generous: the machine may be busy with other builds and tests.

// What the tray icon shows, told by its colours: the blue list tile when
// idle, the red dot with the step count while recording.
struct IconLook {
    QByteArray pixels;
    int red = 0;
    int blue = 0;

    bool recording() const { return red > 20; }
    bool idle() const { return blue > 20 && red == 0; }
};

IconLook lookOf(const QByteArray &pixels)
{
    IconLook look{pixels};
    // 24-bit Z-pixmap pixels: blue, green, red, padding.
    for (qsizetype i = 0; i + 3 < pixels.size(); i += 4) {
        const int b = quint8(pixels[i]), g = quint8(pixels[i + 1]), r = quint8(pixels[i + 2]);
        if (r > 0xc0 && g < 0x60 && b < 0x60)
            ++look.red;
        else if (b > 0xb0 && r < 0x60 && g > 0x50 && g < 0x90)
            ++look.blue;
    }
    return look;
}

// The menu items of one process, as it announces them over accessibility
// when they get the focus: the pointer resting on them. Their texts and
// places are asked of the program itself, afresh at every call.
class AnnouncedMenuItems {
public:
    explicit AnnouncedMenuItems(qint64 pid) : m_pid(pid)
    {
        if (!AtSpiSession::ensureStarted())
            return;
        m_listener = atspi_event_listener_new(&AnnouncedMenuItems::onEvent, this, nullptr);
        if (!atspi_event_listener_register(m_listener, "object:state-changed:focused", nullptr)) {
            g_object_unref(m_listener);
            m_listener = nullptr;
        }
    }
    ~AnnouncedMenuItems()
    {
        forget();
        if (m_listener) {
            atspi_event_listener_deregister(m_listener, "object:state-changed:focused", nullptr);
            g_object_unref(m_listener);
        }
    }
    AnnouncedMenuItems(const AnnouncedMenuItems &) = delete;
    AnnouncedMenuItems &operator=(const AnnouncedMenuItems &) = delete;

    bool isListening() const { return m_listener != nullptr; }

    void forget()
    {
        for (AtspiAccessible *item : std::as_const(m_items))
            g_object_unref(item);
        m_items.clear();
    }

    // Where the announced item whose text starts with `title` is now.
    std::optional<QRect> place(const QString &title) const
    {
        // A copy: asking the program lets further announcements arrive.
        const QList<AtspiAccessible *> items = m_items;
        for (AtspiAccessible *item : items) {
            if (text(item).startsWith(title))
                return extents(item);
        }
        return std::nullopt;
    }

    // The texts of the lines the item's menu shows that cannot be chosen
    // (status and notice lines); absent when the menu cannot be read.
    std::optional<QStringList> textLines(const QString &title) const
    {
        const QList<AtspiAccessible *> items = m_items;
        for (AtspiAccessible *item : items) {
            if (!text(item).startsWith(title))
                continue;
            AtspiAccessible *menu = atspi_accessible_get_parent(item, nullptr);
            if (!menu)
                return std::nullopt;
            atspi_accessible_clear_cache(menu);
            QStringList lines;
            const gint count = atspi_accessible_get_child_count(menu, nullptr);
            for (gint i = 0; i < count; ++i) {
                AtspiAccessible *child = atspi_accessible_get_child_at_index(menu, i, nullptr);
                if (!child)
                    continue;
                atspi_accessible_clear_cache(child);
                AtspiStateSet *states = atspi_accessible_get_state_set(child);
                const bool line = atspi_accessible_get_role(child, nullptr) == ATSPI_ROLE_MENU_ITEM
                    && atspi_state_set_contains(states, ATSPI_STATE_SHOWING)
                    && !atspi_state_set_contains(states, ATSPI_STATE_SENSITIVE);
                if (line)
                    lines << text(child);
                g_object_unref(states);
                g_object_unref(child);
            }
            g_object_unref(menu);
            return lines;
        }
        return std::nullopt;
    }

private:
    static QString text(AtspiAccessible *item)
    {
        gchar *name = atspi_accessible_get_name(item, nullptr);
        const QString result = QString::fromUtf8(name);
        g_free(name);
        return result;
    }

    // The cache is cleared first: an item hidden when it was first seen
    // would otherwise keep telling no place at all.
    static std::optional<QRect> extents(AtspiAccessible *item)
    {
        atspi_accessible_clear_cache(item);
        AtspiComponent *component = atspi_accessible_get_component_iface(item);
        if (!component)
            return std::nullopt;
        AtspiRect *rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        g_object_unref(component);
        if (!rect)
            return std::nullopt;
        const QRect result(rect->x, rect->y, rect->width, rect->height);
        g_free(rect);
        if (result.width() <= 0 || result.height() <= 0)
            return std::nullopt;
        return result;
    }

    static void onEvent(AtspiEvent *event, void *data)
    {
        auto *self = static_cast<AnnouncedMenuItems *>(data);
        AtspiAccessible *source = event->source;
        if (source && event->detail1
            && atspi_accessible_get_process_id(source, nullptr) == guint(self->m_pid)
            && atspi_accessible_get_role(source, nullptr) == ATSPI_ROLE_MENU_ITEM) {
            g_object_ref(source);
            self->m_items.prepend(source);
        }
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    qint64 m_pid;
    AtspiEventListener *m_listener = nullptr;
    QList<AtspiAccessible *> m_items;  // the latest first
};

class TrayRecording : public LiveProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveProgramTest::SetUp());
        ASSERT_TRUE(tray.isRunning());
        ASSERT_TRUE(input.isValid());

        target = std::make_unique<TargetProcess>(QStringList{"--at", "60,80"});
        ASSERT_TRUE(target->waitShown());
        const QPoint button = target->widget("button").center();
        ASSERT_TRUE(waitUntil([&] { return elements.elementAtPoint(button.x(), button.y()).has_value(); },
                              patienceMs));

        program = std::make_unique<Program>(home.path());
        ASSERT_TRUE(program->started());
        windows = std::make_unique<ProcessWindows>(program->pid());
        menuItems = std::make_unique<AnnouncedMenuItems>(program->pid());
        ASSERT_TRUE(menuItems->isListening());
        ASSERT_TRUE(waitUntil([&] { return look().idle(); }, patienceMs)) << "no idle icon in the tray";
        m_seen.append(look().pixels);
    }

    void TearDown() override
    {
        menuItems.reset();
        program.reset();
        target.reset();
        input.moveTo({5, 500});
    }

    IconLook look()
    {
        const std::optional<ShownWindow> icon = windows->trayIcon();
        return icon ? lookOf(windows->pixels(*icon)) : IconLook{};
    }

    // Waits until the icon shows the recording dot with a picture not
    // shown before: the next step count, or the first dot after a start.
    bool waitForNewRecordingIcon()
    {
        QByteArray fresh;
        const bool found = waitUntil([&] {
            const IconLook now = look();
            if (!now.recording() || m_seen.contains(now.pixels))
                return false;
            fresh = now.pixels;
            return true;
        }, patienceMs);
        if (found)
            m_seen.append(fresh);
        return found;
    }

    bool openTrayMenu()
    {
        const std::optional<ShownWindow> icon = windows->trayIcon();
        if (!icon)
            return false;
        input.click(icon->rect.center());
        return waitUntil([&] { return windows->popupMenu().has_value(); }, patienceMs);
    }

    // Moves the pointer down the open tray menu until the program announces
    // the item whose text starts with `title`, as it does for a person's
    // pointer (and for a screen reader); where that item is then.
    std::optional<QRect> pointAt(const QString &title)
    {
        menuItems->forget();
        const bool announced = waitUntil([&] {
            const std::optional<ShownWindow> menu = windows->popupMenu();
            if (!menu)
                return false;
            const int x = menu->rect.center().x();
            for (int y = menu->rect.top() + 1; y < menu->rect.bottom(); y += 3) {
                input.moveTo(QPoint(x, y));
                QCoreApplication::processEvents();
                if (menuItems->place(title))
                    return true;
            }
            return false;
        }, patienceMs);
        if (!announced)
            return std::nullopt;
        return menuItems->place(title);
    }

    // Clicks the item of the open tray menu whose text starts with `title`
    // where it was announced: the open menu keeps its rows in their places,
    // also when its notice line clears meanwhile.
    bool chooseFromMenu(const QString &title)
    {
        const std::optional<QRect> place = pointAt(title);
        const std::optional<ShownWindow> menu = windows->popupMenu();
        if (!place || !menu || !menu->rect.contains(place->center()))
            return false;
        input.click(place->center());
        return true;
    }

    // A click in the target that must become the next step.
    void clickForStep(const QString &widget)
    {
        input.click(target->widget(widget).center());
        ASSERT_TRUE(waitForNewRecordingIcon()) << "no step for the click on " << widget.toStdString();
    }

    // A click on the Name field, then three letters typed once it has the
    // focus: two steps, the click and the typing.
    void clickAndTypeIntoName()
    {
        clickForStep("nameField");
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto focused = elements.focusedElement();
                return focused && focused->info.name == "Name";
            },
            patienceMs));
        for (const char *key : {"AC01", "AD02", "AC04"})
            input.tap(input.keycodeNamed(key));
        ASSERT_TRUE(waitForNewRecordingIcon()) << "no typing step";
    }

    std::optional<Recording> onlyRecording()
    {
        const QList<Recording> all = RecordingStore(dataFolder() + "/Recordings").loadAll();
        return all.size() == 1 ? std::optional(all.first()) : std::nullopt;
    }

    TrayHost tray;
    SyntheticInput input;
    DesktopEntries entries{{}, "C"};
    X11WindowLookup lookup{entries};
    // The test's own reads, to wait for the focus: given all the time a
    // busy machine needs.
    AXReader elements{lookup, patienceMs};
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<Program> program;
    std::unique_ptr<ProcessWindows> windows;
    std::unique_ptr<AnnouncedMenuItems> menuItems;

private:
    QList<QByteArray> m_seen;
};

TEST_F(TrayRecording, StartedAndStoppedFromTheTrayHoldsExactlyTheClicksAndTyping)
{
    ASSERT_TRUE(openTrayMenu()) << "the tray menu did not open";
    ASSERT_TRUE(chooseFromMenu("Start Recording"));
    ASSERT_TRUE(waitForNewRecordingIcon()) << "recording did not start";

    clickForStep("button");
    clickForStep("checkbox");
    ASSERT_NO_FATAL_FAILURE(clickAndTypeIntoName());

    ASSERT_TRUE(openTrayMenu()) << "the tray menu did not open while recording";
    ASSERT_TRUE(chooseFromMenu("Stop Recording"));
    // Stopped with steps: the recording is saved and opens in the window.
    ASSERT_TRUE(waitUntil([&] { return windows->mainWindow().has_value(); }, patienceMs));
    ASSERT_TRUE(waitUntil([&] { return look().idle(); }, patienceMs));

    const std::optional<Recording> saved = onlyRecording();
    ASSERT_TRUE(saved);
    const struct {
        StepKind kind;
        const char *name;
    } expected[] = {
        {StepKind::click, "Save"},
        {StepKind::click, "Remember me"},
        {StepKind::click, "Name"},
        {StepKind::typing, "Name"},
    };
    ASSERT_EQ(saved->steps.size(), std::size(expected));
    const QString app = saved->steps.first().appName;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Step &step = saved->steps[qsizetype(i)];
        EXPECT_EQ(step.kind, expected[i].kind) << i;
        ASSERT_TRUE(step.element) << i;
        EXPECT_EQ(step.element->name, expected[i].name) << i;
        EXPECT_EQ(step.appName, app) << i;
    }
}

// The tray menu takes the keyboard while the input focus stays with the
// other program, here the window manager after a click on the desktop: keys
// pressed in the menu (leaving it with Escape, moving down its items) make
// no step, and typing after it still does.
TEST_F(TrayRecording, KeysPressedInTheTrayMenuMakeNoStep)
{
    const xcb_keycode_t shortcut = input.keycode(Shortcut::standard().keyCode);
    input.tapWithCtrlAltSuper(shortcut);
    ASSERT_TRUE(waitForNewRecordingIcon()) << "the shortcut did not start recording";
    clickForStep("button");
    const QRect window = target->window();
    input.click(QPoint(window.right() + 200, window.center().y()));
    ASSERT_TRUE(waitForNewRecordingIcon()) << "no step for the click on the desktop";

    const xcb_keycode_t escape = input.keycodeNamed("ESC"), down = input.keycodeNamed("DOWN");
    for (const std::vector<xcb_keycode_t> &keys :
         {std::vector{escape}, std::vector{down, down, escape}}) {
        SCOPED_TRACE(keys.size() == 1 ? "Escape" : "Down, Down, Escape");
        ASSERT_TRUE(openTrayMenu()) << "the tray menu did not open while recording";
        for (xcb_keycode_t key : keys)
            input.tap(key);
        ASSERT_TRUE(waitUntil([&] { return !windows->popupMenu().has_value(); }, patienceMs))
            << "the menu did not close";
        // The next click on the icon must not make a double click.
        QTest::qWait(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }

    ASSERT_NO_FATAL_FAILURE(clickAndTypeIntoName());

    input.tapWithCtrlAltSuper(shortcut);
    ASSERT_TRUE(waitUntil([&] { return look().idle(); }, patienceMs));
    const std::optional<Recording> saved = onlyRecording();
    ASSERT_TRUE(saved);
    const struct {
        StepKind kind;
        const char *name;
    } expected[] = {
        {StepKind::click, "Save"},
        {StepKind::click, nullptr}, // the desktop
        {StepKind::click, "Name"},
        {StepKind::typing, "Name"},
    };
    QStringList captions;
    for (const Step &step : saved->steps)
        captions << step.caption;
    ASSERT_EQ(saved->steps.size(), std::size(expected)) << qPrintable(captions.join(" | "));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Step &step = saved->steps[qsizetype(i)];
        EXPECT_EQ(step.kind, expected[i].kind) << i;
        if (expected[i].name) {
            ASSERT_TRUE(step.element) << i;
            EXPECT_EQ(step.element->name, expected[i].name) << i;
        }
    }
}

// The open tray menu holds the pointer: a click outside it only closes it,
// and the program under the pointer gets nothing, so no step.
TEST_F(TrayRecording, AClickThatOnlyClosesTheTrayMenuMakesNoStep)
{
    const xcb_keycode_t shortcut = input.keycode(Shortcut::standard().keyCode);
    input.tapWithCtrlAltSuper(shortcut);
    ASSERT_TRUE(waitForNewRecordingIcon()) << "the shortcut did not start recording";
    clickForStep("button");

    ASSERT_TRUE(openTrayMenu()) << "the tray menu did not open while recording";
    input.click(target->widget("checkbox").center());
    ASSERT_TRUE(waitUntil([&] { return !windows->popupMenu().has_value(); }, patienceMs))
        << "the menu did not close";
    EXPECT_FALSE(target->waitEvent("toggled", 1000)) << "the click reached the target";
    clickForStep("nameField");

    input.tapWithCtrlAltSuper(shortcut);
    ASSERT_TRUE(waitUntil([&] { return look().idle(); }, patienceMs));
    const std::optional<Recording> saved = onlyRecording();
    ASSERT_TRUE(saved);
    QStringList names;
    for (const Step &step : saved->steps)
        names << (step.element ? step.element->name.value_or("-") : "?");
    EXPECT_EQ(names, (QStringList{"Save", "Name"}));
}

// The notice line leaves the menu a few seconds after it came. In a menu
// opened before that, the line empties in its place: the pointer resting on
// Start Recording stays on it, and the click starts a recording.
TEST_F(TrayRecording, TheRowUnderThePointerStaysWhenTheNoticeClearsInTheOpenMenu)
{
    const xcb_keycode_t shortcut = input.keycode(Shortcut::standard().keyCode);
    input.tapWithCtrlAltSuper(shortcut);
    ASSERT_TRUE(waitForNewRecordingIcon()) << "the shortcut did not start recording";
    ASSERT_NO_FATAL_FAILURE(clickForStep("button"));
    input.tapWithCtrlAltSuper(shortcut);
    ASSERT_TRUE(waitUntil([&] { return look().idle(); }, patienceMs))
        << "the shortcut did not stop";

    // "Recorded 1 step." shows now, for a few seconds.
    ASSERT_TRUE(openTrayMenu());
    const std::optional<QRect> start = pointAt("Start Recording");
    ASSERT_TRUE(start);
    const std::optional<QStringList> opened = menuItems->textLines("Start Recording");
    ASSERT_TRUE(opened);
    if (opened->size() != 2 || opened->at(1).isEmpty())
        GTEST_SKIP() << "the notice was gone before the menu opened: the machine is too busy";
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<QStringList> lines = menuItems->textLines("Start Recording");
            return lines && lines->size() == 2 && lines->at(1).isEmpty();
        },
        patienceMs))
        << "the notice line did not empty in its place";
    EXPECT_EQ(menuItems->place("Start Recording"), start);

    input.click(start->center());
    ASSERT_TRUE(waitUntil([&] { return look().recording(); }, patienceMs))
        << "the click at Start Recording's place did not start";
    input.tapWithCtrlAltSuper(shortcut);
    ASSERT_TRUE(waitUntil([&] { return look().idle(); }, patienceMs));
}

TEST_F(TrayRecording, SigtermDuringARecordingWritesItAndExitsCleanly)
{
    input.tapWithCtrlAltSuper(input.keycode(Shortcut::standard().keyCode));
    ASSERT_TRUE(waitForNewRecordingIcon()) << "the shortcut did not start recording";
    clickForStep("button");
    clickForStep("checkbox");

    program->terminate();
    ASSERT_TRUE(program->ended(patienceMs));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);

    const std::optional<Recording> saved = onlyRecording();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->steps.size(), 2);
    const RecordingStore store(dataFolder() + "/Recordings");
    for (const Step &step : saved->steps) {
        EXPECT_EQ(step.kind, StepKind::click);
        ASSERT_TRUE(step.image);
        EXPECT_TRUE(store.loadImage(*step.image, saved->id)) << step.image->toStdString();
    }
}

// Killed while the user clicks steadily: the recording on disk parses and
// holds every step that arrived more than 2 s before, and the next launch
// removes the pictures of the steps it does not hold.
TEST_F(TrayRecording, KilledWhileClickingSteadilyKeepsEveryStepOlderThanTwoSeconds)
{
    input.tapWithCtrlAltSuper(input.keycode(Shortcut::standard().keyCode));
    ASSERT_TRUE(waitForNewRecordingIcon()) << "the shortcut did not start recording";
    std::optional<Recording> started;
    ASSERT_TRUE(waitUntil([&] { return (started = onlyRecording()).has_value(); }, patienceMs))
        << "no recording on disk after the start";
    const RecordingStore store(dataFolder() + "/Recordings");
    const QString images = store.imagesPath(started->id);
    const auto picturesOnDisk = [&] {
        QStringList names = QDir(images).entryList(QDir::Files);
        names.removeIf([](const QString &name) { return !RecordingStore::isImageFileName(name); });
        return names;
    };

    // A step's picture is written the moment the step arrives, so the time
    // a picture is first seen tells when its step arrived.
    QElapsedTimer clock;
    clock.start();
    QHash<QString, qint64> arrived;
    const auto lookForPictures = [&] {
        for (const QString &name : picturesOnDisk()) {
            if (!arrived.contains(name))
                arrived.insert(name, clock.elapsed());
        }
    };
    // Two controls far apart, in turn, so no two clicks make a double click.
    const QString controls[] = {"button", "checkbox"};
    constexpr int clicks = 24;
    for (int i = 0; i < clicks; ++i) {
        const qint64 clicked = clock.elapsed();
        input.click(target->widget(controls[i % 2]).center());
        while (clock.elapsed() - clicked < 300) {
            lookForPictures();
            QThread::msleep(10);
        }
    }
    // One more, and the kill as soon as its step has arrived: before its
    // save, most likely.
    input.click(target->widget(controls[clicks % 2]).center());
    const qsizetype before = arrived.size();
    ASSERT_TRUE(waitUntil(
        [&] {
            lookForPictures();
            return arrived.size() > before;
        },
        patienceMs));
    program->kill();
    const qint64 killed = clock.elapsed();
    ASSERT_TRUE(program->ended(patienceMs));
    lookForPictures();

    const std::optional<Recording> saved = onlyRecording();
    ASSERT_TRUE(saved) << "recording.json is missing or does not parse";
    QSet<QString> named;
    for (const Step &step : saved->steps) {
        if (step.image)
            named.insert(*step.image);
    }
    int older = 0;
    for (auto it = arrived.cbegin(); it != arrived.cend(); ++it) {
        if (it.value() < killed - 2000) {
            ++older;
            EXPECT_TRUE(named.contains(it.key()))
                << "lost a step that arrived " << killed - it.value() << " ms before the kill";
        }
    }
    std::printf("%d clicks, %lld steps arrived, %d of them more than 2 s before the kill; %lld "
                "steps on disk\n",
                clicks + 1, qint64(arrived.size()), older, qint64(saved->steps.size()));
    EXPECT_GE(older, clicks / 2) << "too few steps arrived to tell";

    // The next launch keeps the recording and only the pictures it names.
    Program relaunched(home.path());
    ASSERT_TRUE(relaunched.started());
    QStringList expected(named.cbegin(), named.cend());
    expected.sort();
    EXPECT_TRUE(waitUntil(
        [&] {
            QStringList left = picturesOnDisk();
            left.sort();
            return left == expected;
        },
        patienceMs))
        << "pictures no step names are still there";
    EXPECT_EQ(onlyRecording(), saved);
    relaunched.terminate();
    EXPECT_TRUE(relaunched.ended(patienceMs));
}

} // namespace
} // namespace tavelrow::live
