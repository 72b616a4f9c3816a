#include "AppModelFixture.h"

#include "Tavelrow/ui/pieces/Card.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pages/PermissionCard.h"
#include "Tavelrow/ui/pages/PermissionPoll.h"
#include "Tavelrow/ui/pages/SetupPage.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace tavelrow;
using namespace tavelrow::testing;
using namespace std::chrono_literals;

namespace {

// Counts the checks and how many run at once. A check may let events run
// while it waits (a D-Bus answer); `duringCheck` stands in for that wait.
class CountingPermissions : public FakePermissions {
public:
    CountingPermissions() { accessibility = screenCapture = grantOnRequest = false; }

    int checks = 0;
    int running = 0;
    int mostAtOnce = 0;
    std::function<void()> duringCheck;

    bool accessibilityEnabled() override
    {
        ++checks;
        ++running;
        mostAtOnce = std::max(mostAtOnce, running);
        if (duringCheck)
            duringCheck();
        --running;
        return FakePermissions::accessibilityEnabled();
    }
};

class SetupPageTest : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        model().setPorts({&recorder, &hotkey, &counting, &desktop});
    }

    // The page in a window of its own, not shown yet.
    SetupPage &page()
    {
        if (!m_window) {
            m_window = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(m_window.get());
            m_page = new SetupPage(model(), m_window.get());
            layout->addWidget(m_page);
        }
        return *m_page;
    }
    QWidget &window()
    {
        page();
        return *m_window;
    }

    void TearDown() override
    {
        m_window.reset();
        AppModelTest::TearDown();
    }

    CountingPermissions counting;

private:
    std::unique_ptr<QWidget> m_window;
    SetupPage *m_page = nullptr;
};

} // namespace

TEST_F(SetupPageTest, FollowsTheFourPermissionStates)
{
    // clang-format off
    const struct {
        bool accessibility;
        bool screen;
        const char *title;
        const char *footer;
    } cases[] = {
        {false, false, "Two permissions, then you're set", "Not Now"},
        {true, false, "Two permissions, then you're set", "Not Now"},
        {false, true, "Two permissions, then you're set", "Not Now"},
        {true, true, "Ready to record", "Done"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.accessibility << c.screen);
        // Changed in both directions: a permission taken back shows its steps again.
        model().setAccessibility(c.accessibility);
        model().setScreenRecording(c.screen);
        EXPECT_EQ(page().title(), QString::fromUtf8(c.title));
        EXPECT_EQ(page().footerButton()->text(), QString::fromUtf8(c.footer));

        const struct {
            PermissionCard *card;
            bool allowed;
            bool hasButton;
        } cards[] = {
            {page().accessibilityCard(), c.accessibility, true},
            {page().screenRecordingCard(), c.screen, false},
        };
        for (const auto &card : cards) {
            SCOPED_TRACE(card.card->title().toStdString());
            EXPECT_EQ(card.card->tint(), card.allowed ? Style::green() : Style::orange());
            EXPECT_EQ(card.card->statusText(), card.allowed ? "Allowed" : "Not allowed yet");
            EXPECT_EQ(card.card->stepsBox()->isVisibleTo(&page()), !card.allowed);
            EXPECT_FALSE(card.card->steps().isEmpty());
            // Nothing can be requested for the screen on X11: no button there.
            EXPECT_EQ(card.card->buttonRow()->isVisibleTo(&page()),
                      !card.allowed && card.hasButton);
        }
    }
}

TEST_F(SetupPageTest, AllowAccessibilityAsksWithThePromptAndLeavesTheFlagToThePoll)
{
    counting.accessibility = true;
    page().allowAccessibilityButton()->click();
    EXPECT_EQ(counting.enableRequests, 1);
    EXPECT_FALSE(model().accessibility());
}

TEST_F(SetupPageTest, ScreenRecordingCardExplainsAWaylandSession)
{
    const QByteArray old = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", "wayland");
    SetupPage wayland(model());
    qputenv("XDG_SESSION_TYPE", "x11");
    SetupPage x11(model());
    qputenv("XDG_SESSION_TYPE", old);

    EXPECT_TRUE(wayland.screenRecordingCard()->missingNoteLabel()->text().contains("Wayland"));
    EXPECT_FALSE(x11.screenRecordingCard()->missingNoteLabel()->text().contains("Wayland"));
    model().setScreenRecording(true);
    EXPECT_FALSE(wayland.screenRecordingCard()->missingNoteLabel()->isVisibleTo(&wayland));
}

TEST_F(SetupPageTest, ShowsAtMostOneShortcutWarning)
{
    // clang-format off
    const struct {
        const char *name;
        Shortcut shortcut;
        bool refused;
        const char *refusedText; // null: the refusal row is hidden
        const char *conflictText; // null: no conflict line
    } cases[] = {
        {"refused", {12, Modifiers::control}, true, "Another app already uses Ctrl+Q. Pick a different shortcut.", nullptr},
        {"Linux conflict", {12, Modifiers::control}, false, nullptr, "Ctrl+Q quits the app in front."},
        {"the other platform's conflict", {12, Modifiers::command}, false, nullptr, nullptr},
        {"free", Shortcut::standard(), false, nullptr, nullptr},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hotkey.accept = !c.refused;
        model().editConfig([&](TavelrowConfig &config) { config.recordShortcut = c.shortcut; });
        model().registerShortcut();
        ASSERT_EQ(model().shortcutRefused(), c.refused);

        EXPECT_EQ(page().refusedWarning()->parentWidget()->isVisibleTo(&page()),
                  c.refusedText != nullptr);
        if (c.refusedText) {
            EXPECT_EQ(page().refusedWarning()->text(), QString::fromUtf8(c.refusedText));
        }
        EXPECT_EQ(page().conflictWarning()->isVisibleTo(&page()), c.conflictText != nullptr);
        if (c.conflictText) {
            EXPECT_EQ(page().conflictWarning()->text(), QString::fromUtf8(c.conflictText));
        }
    }
}

TEST_F(SetupPageTest, PictureSizePickerShowsNothingForAnUnknownWidthAndWritesTheChoice)
{
    model().editConfig([](TavelrowConfig &config) { config.maxImageWidth = 1234; });
    QComboBox *picker = page().pictureSizePicker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "Smaller (1600 pixels wide)");
    EXPECT_EQ(picker->itemText(1), "Standard (2400 pixels wide)");
    EXPECT_EQ(picker->itemText(2), "Full resolution");
    EXPECT_EQ(picker->currentIndex(), -1);

    // Built while another width is stored, the picker must not write it back.
    EXPECT_EQ(model().config().maxImageWidth, 1234);

    emit picker->activated(2);
    EXPECT_EQ(model().config().maxImageWidth, 6000);
    EXPECT_EQ(picker->currentIndex(), 2);

    model().editConfig([](TavelrowConfig &config) { config.maxImageWidth = 1600; });
    EXPECT_EQ(picker->currentIndex(), 0);
}

TEST_F(SetupPageTest, TogglesWriteOnlyOnTheUsersClick)
{
    model().editConfig([](TavelrowConfig &config) {
        config.recordTyping = false;
        config.openEditorWhenStopped = true;
    });
    EXPECT_FALSE(page().typingToggle()->isChecked());
    EXPECT_TRUE(page().editorToggle()->isChecked());

    page().typingToggle()->click();
    EXPECT_TRUE(model().config().recordTyping);
    page().editorToggle()->click();
    EXPECT_FALSE(model().config().openEditorWhenStopped);
}

TEST_F(SetupPageTest, SizeLineCountsRecordingsAndTheirFolders)
{
    EXPECT_EQ(page().sizeLineText(), "0 recordings · 0 bytes");

    window().show();
    EXPECT_EQ(page().sizeLine()->text(), "0 recordings · 0 bytes");
    Recording recording = makeRecording(1);
    ASSERT_NO_THROW(disk().save(recording));
    writeFile(disk().folderPath(recording.id) + "/extra.bin", QByteArray(5000, 'x'));
    model().setRecordings({recording, makeRecording(0)});
    const QString line = page().sizeLine()->text();
    EXPECT_TRUE(line.startsWith("2 recordings · ")) << qPrintable(line);
    EXPECT_TRUE(line.endsWith(" kB")) << qPrintable(line);

    // A hidden page reads no folder until it shows again.
    window().hide();
    model().setRecordings({});
    EXPECT_EQ(page().sizeLine()->text(), line);
    window().show();
    EXPECT_EQ(page().sizeLine()->text(), "0 recordings · 0 bytes");
}

TEST_F(SetupPageTest, RevealButtonShowsTheRecordingsFolder)
{
    page().revealButton()->click();
    ASSERT_EQ(desktop.revealed.size(), 1);
    EXPECT_EQ(desktop.revealed.first(), storeRoot());
}

TEST_F(SetupPageTest, PollsOnlyWhileShown)
{
    page().poll()->setInterval(10ms);
    QTest::qWait(40);
    EXPECT_EQ(counting.checks, 0) << "no check before the page shows";

    counting.accessibility = true;
    window().show();
    // The first check runs as the page shows, before any pause.
    EXPECT_EQ(counting.checks, 1);
    EXPECT_TRUE(model().accessibility());

    EXPECT_TRUE(eventually([&] { return counting.checks >= 3; }));

    window().hide();
    const int afterHide = counting.checks;
    QTest::qWait(60);
    EXPECT_EQ(counting.checks, afterHide);

    window().show();
    EXPECT_EQ(counting.checks, afterHide + 1);
}

TEST_F(SetupPageTest, ChecksNeverOverlapWhenOneWaits)
{
    page().poll()->setInterval(1ms);
    // Each check waits long enough for the timer to come due several times.
    counting.duringCheck = [] { QTest::qWait(20); };
    window().show();
    EXPECT_TRUE(eventually([&] { return counting.checks >= 4; }));
    window().hide();
    EXPECT_EQ(counting.mostAtOnce, 1);
}

TEST_F(SetupPageTest, PollStoppedDuringACheckStartsNoOther)
{
    PermissionPoll *poll = page().poll();
    poll->setInterval(1ms);
    counting.duringCheck = [&] { poll->stop(); };
    window().show();
    QTest::qWait(30);
    EXPECT_EQ(counting.checks, 1);
}

TEST_F(SetupPageTest, NotNowStoresTheSettingAndClosesItsOwnWindow)
{
    QWidget other;
    other.show();
    window().show();
    other.activateWindow();
    ASSERT_TRUE(page().footer()->isVisible());
    EXPECT_EQ(page().footerButton()->text(), "Not Now");

    page().footerButton()->click();

    EXPECT_TRUE(model().config().onboardingDone);
    EXPECT_TRUE(readFile(configPath()).contains("\"onboardingDone\": true"));
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(other.isVisible());
    EXPECT_FALSE(page().footer()->isVisibleTo(&page()));
}

TEST_F(SetupPageTest, TheFooterSaysWhatClosingTheWindowDoesWithAndWithoutATray)
{
    const struct {
        bool trayShown;
        const char *note;
    } cases[] = {
        {false, "This desktop has no system tray, so closing the window quits Tavelrow."},
        {true, "Tavelrow stays in the system tray."},
        {false, "This desktop has no system tray, so closing the window quits Tavelrow."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trayShown);
        model().setTrayShown(c.trayShown);
        EXPECT_EQ(page().footerNote()->text(), c.note);
    }
}

TEST_F(SetupPageTest, FooterGoesWhenARecordingStartsOnboarding)
{
    EXPECT_TRUE(page().footer()->isVisibleTo(&page()));
    model().editConfig([](TavelrowConfig &config) { config.onboardingDone = true; });
    EXPECT_FALSE(page().footer()->isVisibleTo(&page()));
}
