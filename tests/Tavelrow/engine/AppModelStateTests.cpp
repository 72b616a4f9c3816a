#include "AppModelFixture.h"

#include "TavelrowKit/ConfigFile.h"

#include <QFileInfo>

using namespace tavelrow;
using namespace tavelrow::testing;
using Registration = fakes::FakeHotkey::Registration;

namespace {

Registration registrationOf(const Shortcut &shortcut)
{
    return {shortcut.keyCode, quint32(shortcut.modifiers.rawValue)};
}

} // namespace

TEST_F(AppModelTest, ConstructionTouchesNoFileAndUsesTheDataFolder)
{
    AppModel &m = model();
    EXPECT_EQ(m.pane(), std::optional(Pane::setup()));
    EXPECT_EQ(m.config(), TavelrowConfig());
    EXPECT_EQ(m.configFileURL(), configPath());
    EXPECT_EQ(m.store().root(), storeRoot());
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
    EXPECT_TRUE(hotkey.requests.isEmpty());

    EXPECT_EQ(&AppModel::shared(), &AppModel::shared());
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST_F(AppModelTest, LaunchReadsSettingsAndWritesThemBackOnlyWhenTheyDiffer)
{
    TavelrowConfig other;
    other.recordShortcut = Shortcut{0, Modifiers::control | Modifiers::command};
    struct Case {
        const char *name;
        std::optional<QByteArray> file;
        TavelrowConfig expected;
        bool rewritten;
    };
    const Case cases[] = {
        {"no settings file", std::nullopt, TavelrowConfig(), false},
        {"file equal to the defaults", QByteArray("{}"), TavelrowConfig(), false},
        {"damaged file", QByteArray("{\"recordTyping\": tru"), TavelrowConfig(), false},
        {"another shortcut", QByteArray(R"({"recordShortcut": {"keyCode": 0, "modifiers": 10}})"), other, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        if (c.file) {
            QDir().mkpath(dataFolder());
            writeFile(configPath(), *c.file);
        }
        hotkey = {};
        dropModel();
        QSignalSpy configSignals(&model(), &AppModel::configChanged);

        model().loadAtLaunch();

        EXPECT_EQ(model().config(), c.expected);
        EXPECT_EQ(configSignals.count(), c.rewritten ? 1 : 0);
        EXPECT_EQ(hotkey.active, std::optional(registrationOf(c.expected.recordShortcut)));
        EXPECT_FALSE(model().shortcutRefused());
        if (!c.file) {
            EXPECT_FALSE(QFileInfo::exists(configPath()));
        } else if (c.rewritten) {
            EXPECT_NE(readFile(configPath()), *c.file);
            EXPECT_EQ(ConfigFile::load(configPath()), c.expected);
        } else {
            EXPECT_EQ(readFile(configPath()), *c.file);
        }
        // No recordings: the Setup page, nothing selected.
        EXPECT_EQ(model().pane(), std::optional(Pane::setup()));
        EXPECT_EQ(model().selectedStep(), std::nullopt);
    }
}

TEST_F(AppModelTest, LaunchShowsTheNewestRecordingWithItsFirstStep)
{
    for (const int newestSteps : {2, 0}) {
        SCOPED_TRACE(newestSteps);
        QDir(dataFolder()).removeRecursively();
        const Recording older = makeRecording(1, Date{10});
        const Recording newest = makeRecording(newestSteps, Date{30});
        const Recording middle = makeRecording(3, Date{20});
        for (const Recording &r : {older, newest, middle})
            disk().save(r);
        dropModel();

        model().loadAtLaunch();

        EXPECT_EQ(model().recordings(), (QList<Recording>{newest, middle, older}));
        EXPECT_EQ(model().pane(), std::optional(Pane::recording(newest.id)));
        const std::optional<QUuid> first =
            newest.steps.isEmpty() ? std::nullopt : std::optional(newest.steps.first().id);
        EXPECT_EQ(model().selectedStep(), first);
        EXPECT_EQ(model().shownRecording(), std::optional(newest));
    }
}

TEST_F(AppModelTest, LaunchRemovesPicturesNoStepNames)
{
    Recording recording = makeRecording(2);
    const QString used = disk().saveImage(png(), recording.id, recording.steps[0].id);
    recording.steps[0].image = used;
    disk().save(recording);
    // The picture of a step the program died before saving.
    const QString stray = disk().saveImage(png(), recording.id, QUuid::createUuid());
    const QString images = disk().imagesPath(recording.id);

    model().loadAtLaunch();

    EXPECT_EQ(QDir(images).entryList(QDir::Files), QStringList{used}) << stray.toStdString();
    EXPECT_EQ(model().recordings(), QList<Recording>{recording});
}

TEST_F(AppModelTest, PermissionFlagsFollowTheChecksWithoutPrompting)
{
    struct Case {
        bool accessibility;
        bool screenCapture;
        QString status;
    };
    const Case cases[] = {
        {false, false, "Not set up yet"},
        {true, false, "Not set up yet"},
        {false, true, "Not set up yet"},
        {true, true, QString::fromUtf8("Ready · press Ctrl+Alt+Super+R to record")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString() + (c.accessibility ? " acc" : "") + (c.screenCapture ? " scr" : ""));
        permissions.accessibility = c.accessibility;
        permissions.screenCapture = c.screenCapture;
        dropModel();
        model().loadAtLaunch();
        EXPECT_EQ(model().accessibility(), c.accessibility);
        EXPECT_EQ(model().screenRecording(), c.screenCapture);
        EXPECT_EQ(model().statusLine(), c.status);

        // Asking again with the same answers tells nobody.
        QSignalSpy accessibilitySignals(&model(), &AppModel::accessibilityChanged);
        QSignalSpy screenSignals(&model(), &AppModel::screenRecordingChanged);
        model().refreshPermissions();
        EXPECT_EQ(accessibilitySignals.count() + screenSignals.count(), 0);
    }
    EXPECT_EQ(permissions.enableRequests, 0);
}

TEST_F(AppModelTest, PermissionsReadAsMissingUntilTheChecksAreWired)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().setPorts({});
    model().setAccessibility(true);
    model().refreshPermissions();
    EXPECT_FALSE(model().accessibility());
    EXPECT_FALSE(model().screenRecording());
}

TEST_F(AppModelTest, RefusedShortcutSetsTheFlagUntilOneRegisters)
{
    hotkey.accept = false;
    model().loadAtLaunch();
    EXPECT_TRUE(model().shortcutRefused());
    EXPECT_FALSE(hotkey.active);
    EXPECT_TRUE(model().lastNotice() == std::nullopt);

    hotkey.accept = true;
    QSignalSpy refusedSignals(&model(), &AppModel::shortcutRefusedChanged);
    model().editConfig([](TavelrowConfig &c) { c.recordShortcut = Shortcut{17, Modifiers::option}; });
    EXPECT_FALSE(model().shortcutRefused());
    EXPECT_EQ(refusedSignals.count(), 1);
    EXPECT_EQ(hotkey.active, std::optional(Registration{17, 4}));
}

TEST_F(AppModelTest, AShortcutLostAfterRegisteringCountsAsRefused)
{
    model().loadAtLaunch();
    ASSERT_FALSE(model().shortcutRefused());

    hotkey.lose();
    EXPECT_TRUE(model().shortcutRefused());

    model().registerShortcut();
    EXPECT_FALSE(model().shortcutRefused());
    EXPECT_TRUE(hotkey.active);
}

TEST_F(AppModelTest, SettingsChangesAreWrittenAtOnceAndOnlyShortcutsReRegister)
{
    model().loadAtLaunch();
    const qsizetype registrations = hotkey.requests.size();
    QSignalSpy configSignals(&model(), &AppModel::configChanged);

    // Assigning the same settings: no signal, no file.
    model().setConfig(model().config());
    EXPECT_EQ(configSignals.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(configPath()));

    // An in-place edit always signals; one that changes nothing writes nothing.
    model().editConfig([](TavelrowConfig &) {});
    EXPECT_EQ(configSignals.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(configPath()));

    TavelrowConfig changed = model().config();
    changed.recordTyping = false;
    model().setConfig(changed);
    EXPECT_EQ(configSignals.count(), 2);
    EXPECT_EQ(ConfigFile::load(configPath()), changed);
    EXPECT_EQ(hotkey.requests.size(), registrations);
    EXPECT_EQ(QFileInfo(dataFolder()).permissions() & 0x0077, 0) << "settings folder is owner-only";

    model().editConfig([](TavelrowConfig &c) { c.recordShortcut.keyCode = 12; });
    EXPECT_EQ(hotkey.requests.size(), registrations + 1);
    EXPECT_EQ(ConfigFile::load(configPath()).recordShortcut.keyCode, 12u);
}

TEST_F(AppModelTest, UnwritableSettingsKeepTheChangeInMemory)
{
    // A file where the settings folder should be.
    writeFile(dataFolder(), "x");
    TavelrowConfig changed;
    changed.maxImageWidth = 1600;
    model().setConfig(changed);
    EXPECT_EQ(model().config(), changed);
    EXPECT_TRUE(model().lastNotice() == std::nullopt);
}

TEST_F(AppModelTest, SettersSignalOnlyOnChange)
{
    AppModel &m = model();
    QSignalSpy selected(&m, &AppModel::selectedStepChanged);
    QSignalSpy notice(&m, &AppModel::lastNoticeChanged);
    QSignalSpy live(&m, &AppModel::liveIDChanged);
    QSignalSpy exporting(&m, &AppModel::exportingChanged);
    QSignalSpy tray(&m, &AppModel::trayShownChanged);
    const QUuid id = QUuid::createUuid();

    m.setSelectedStep(std::nullopt);
    m.setSelectedStep(id);
    m.setSelectedStep(id);
    m.setLastNotice(QString("a"));
    m.setLastNotice(QString("a"));
    m.setLastNotice(QString("b"));
    m.setLiveID(std::nullopt);
    m.setExporting(true);
    m.setExporting(true);
    EXPECT_TRUE(m.trayShown()) << "a tray is assumed until told otherwise";
    m.setTrayShown(true);
    m.setTrayShown(false);
    m.setTrayShown(false);

    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(notice.count(), 2);
    EXPECT_EQ(live.count(), 0);
    EXPECT_EQ(exporting.count(), 1);
    EXPECT_EQ(tray.count(), 1);
}

TEST_F(AppModelTest, ChangingThePaneEndsBoxDrawing)
{
    const QUuid a = QUuid::createUuid();
    struct Case {
        const char *name;
        std::optional<Pane> next;
        bool stillDrawing;
    };
    const Case cases[] = {
        {"same recording", Pane::recording(a), true},
        {"another recording", Pane::recording(QUuid::createUuid()), false},
        {"setup", Pane::setup(), false},
        {"help", Pane::help(), false},
        {"nothing", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model().setPane(Pane::recording(a));
        model().setDrawing(true);
        QSignalSpy paneSignals(&model(), &AppModel::paneChanged);
        model().setPane(c.next);
        EXPECT_EQ(model().drawing(), c.stillDrawing);
        EXPECT_EQ(paneSignals.count(), c.stillDrawing ? 0 : 1);
    }
}

TEST_F(AppModelTest, StatusLineCountsTheLiveRecordingsSteps)
{
    struct Case {
        int steps;
        QString status;
    };
    const Case cases[] = {
        {0, QString::fromUtf8("Recording · 0 steps")},
        {1, QString::fromUtf8("Recording · 1 step")},
        {12, QString::fromUtf8("Recording · 12 steps")},
    };
    for (const Case &c : cases) {
        const Recording live = makeRecording(c.steps);
        model().setRecordings({makeRecording(4), live});
        model().setLiveID(live.id);
        model().setIsRecording(true);
        EXPECT_EQ(model().liveStepCount(), c.steps);
        EXPECT_EQ(model().statusLine(), c.status);
    }
    model().setLiveID(QUuid::createUuid());
    EXPECT_EQ(model().liveStepCount(), 0);
}
