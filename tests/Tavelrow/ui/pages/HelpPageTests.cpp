#include "AppModelFixture.h"
#include "PageTestSupport.h"

#include "Tavelrow/ui/app/AboutDialog.h"
#include "Tavelrow/ui/pieces/AppTexts.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pages/HelpPage.h"
#include "Tavelrow/ui/pieces/KeyCap.h"
#include "Tavelrow/ui/app/MoreAppsWindow.h"

#include "MoreAppsKit/MoreAppsListView.h"
#include "MoreAppsKit/MoreAppsTexts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

QPushButton *buttonTitled(QWidget &root, const QString &text)
{
    for (QPushButton *button : root.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

using HelpPageTest = AppModelTest;

TEST_F(HelpPageTest, KeyCapFollowsTheShortcutSetting)
{
    HelpPage page(model());
    EXPECT_EQ(page.shortcutKey()->text(), "Ctrl+Alt+Super+R");

    model().editConfig([](TavelrowConfig &config) {
        config.recordShortcut = {40, Modifiers::command | Modifiers::shift};
    });
    EXPECT_EQ(page.shortcutKey()->text(), "Shift+Super+K");

    // A key without a name of its own.
    model().editConfig([](TavelrowConfig &config) {
        config.recordShortcut = {10, Modifiers::command};
    });
    EXPECT_EQ(page.shortcutKey()->text(), "Super+Key 10");
}

// The page's texts that are shown to the user (not hidden).
QStringList shownTexts(QWidget &page)
{
    QStringList texts;
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&page))
            texts << label->text();
    }
    for (ClampedLabel *label : page.findChildren<ClampedLabel *>()) {
        if (label->isVisibleTo(&page))
            texts << label->text();
    }
    return texts;
}

TEST_F(HelpPageTest, TheOtherWayToStartIsTheTrayOrWithoutOneTheWindow)
{
    HelpPage page(model());
    const QString tray = "Or from the system tray";
    const QString window = "Or from this window";
    const struct {
        bool trayShown;
        QString shown;
        QString hidden;
    } cases[] = {{false, window, tray}, {true, tray, window}, {false, window, tray}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trayShown);
        model().setTrayShown(c.trayShown);
        const QStringList texts = shownTexts(page);
        EXPECT_TRUE(texts.contains(c.shown));
        EXPECT_FALSE(texts.contains(c.hidden));
        const bool anyTray = std::any_of(texts.begin(), texts.end(), [](const QString &text) {
            return text.contains("tray", Qt::CaseInsensitive);
        });
        EXPECT_EQ(anyTray, c.trayShown);
    }
    model().setTrayShown(false);
    EXPECT_TRUE(shownTexts(page).contains(
        "Press Record Steps at the top of the sidebar. While recording it "
        "turns red and counts the steps."));
}

TEST_F(HelpPageTest, WhereRecordingsLiveNamesThisComputersFolder)
{
    const QString text = HelpPage::whereRecordingsLive();
    // The fixture's data folder lies outside the home folder.
    EXPECT_TRUE(text.startsWith(dataFolder() + " on this computer.")) << qPrintable(text);
    EXPECT_TRUE(text.contains(AppTexts::webSiteHost()));
    EXPECT_EQ(text.contains("update checks"), !AppTexts::updateHost().isEmpty());
}

TEST(AppTexts, PathsUnderTheHomeFolderStartWithTilde)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(AppTexts::pathForDisplay(home + "/.local/share/Tavelrow"), "~/.local/share/Tavelrow");
    EXPECT_EQ(AppTexts::pathForDisplay(home), "~");
    // Only whole folder names count.
    EXPECT_EQ(AppTexts::pathForDisplay(home + "x/data"), home + "x/data");
    EXPECT_EQ(AppTexts::pathForDisplay("/srv/data/Tavelrow"), "/srv/data/Tavelrow");
}

TEST(AboutDialog, CreditsSayLinuxAndThisComputer)
{
    const QStringList lines = AboutDialog::creditLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
              "Steps Recorder for Linux: do a task once, get a numbered how-to with a picture per "
              "click.");
    EXPECT_TRUE(lines[1].startsWith("Your recordings stay on this computer."));
    EXPECT_TRUE(lines[1].contains(" from " + AppTexts::webSiteHost() + " when you open it"));
    EXPECT_EQ(lines[2],
              "Help and support: " + AppTexts::supportAddress() + " · " + AppTexts::productPage());
    EXPECT_TRUE(AppTexts::productPage().endsWith(AppTexts::webSiteHost() + "/mac/tavelrow"));

    AboutDialog::showAbout();
    AboutDialog *first = AboutDialog::existing();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    ASSERT_EQ(first->creditLabels().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first->creditLabels()[i]->text(), lines[i]);
    first->close();
    AboutDialog::showAbout();
    EXPECT_EQ(AboutDialog::existing(), first);
    first->close();
}

// The window lives for the rest of the process, so one test follows it
// through its whole life.
TEST_F(HelpPageTest, MoreAppsWindowIsMadeOnceAndShownOnEveryRequest)
{
    useOfflineMoreAppsList();
    EXPECT_EQ(MoreAppsWindow::existing(), nullptr);

    const MoreAppsKit::MoreAppsConfig config = MoreAppsWindow::config();
    EXPECT_EQ(config.thisApp, "tavelrow");
    EXPECT_EQ(config.utmSource, "tavelrow");
    EXPECT_TRUE(config.isDirect);
    EXPECT_EQ(config.bundleID, QStringLiteral(TAVELROW_APP_ID));
    EXPECT_TRUE(config.allowsNetwork);

    // The help page's footer is one of the ways in.
    HelpPage page(model());
    QPushButton *more = buttonTitled(page, "More Mac Apps…");
    ASSERT_NE(more, nullptr);
    more->click();
    MoreAppsWindow *window = MoreAppsWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), MoreAppsKit::moreAppsWindowTitle());
    EXPECT_EQ(window->size(), QSize(440, 400));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";

    window->move(window->pos() + QPoint(30, 20));
    const QPoint moved = window->pos();
    MoreAppsKit::MoreAppsListView *list = window->listView();
    window->close();
    EXPECT_FALSE(window->isVisible());

    MoreAppsWindow::showWindow();
    MoreAppsWindow::showWindow();
    EXPECT_EQ(MoreAppsWindow::existing(), window);
    EXPECT_EQ(window->listView(), list);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), moved);

    // Escape and Ctrl+W close it too, from wherever the focus is in it.
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier},
                {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        MoreAppsWindow::showWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, k.key, k.modifiers);
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_EQ(MoreAppsWindow::existing(), window);
}
