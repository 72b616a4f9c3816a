#include "MacMenuBaseline/KitResources.h"
#include "MacMenuBaseline/MenuBaseline.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>

#include <gtest/gtest.h>

using namespace MacMenuBaseline;

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

QStringList texts(const QMenu &menu)
{
    QStringList out;
    for (QAction *a : menu.actions())
        out << a->text();
    return out;
}

} // namespace

TEST(MenuBaseline, CloseWindowItemHasItsTitleShortcutAndAction)
{
    if (kitBundle().language() != "en")
        GTEST_SKIP() << "host declares a language other than English";
    int runs = 0;
    MenuBaseline menus(CloseWindowAction{[&] { ++runs; }}, std::nullopt);

    QAction *close = menus.closeButton();
    EXPECT_EQ(close->text(), "Close Window");
    EXPECT_EQ(close->shortcut(), QKeySequence("Ctrl+W"));
    close->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MenuBaseline, WithoutHelpOnlyCloseWindowIsAdded)
{
    QAction extra("Custom", nullptr);
    MenuBaseline menus(CloseWindowAction{[] {}}, std::nullopt, {&extra});
    EXPECT_EQ(menus.helpButton(), nullptr);
    EXPECT_TRUE(menus.helpItems().isEmpty());

    QMenu file, help;
    QAction *open = file.addAction("Open");
    QAction *save = file.addAction("Save");
    help.addAction("About");
    menus.addTo(&file, &help, save);

    EXPECT_EQ(file.actions(), (QList<QAction *>{open, menus.closeButton(), save}));
    EXPECT_EQ(texts(help), QStringList{"About"});
}

TEST(MenuBaseline, HelpItemComesFirstWithTheHostsExtraItems)
{
    if (kitBundle().language() != "en")
        GTEST_SKIP() << "host declares a language other than English";
    int helpRuns = 0;
    QAction extra("Send Feedback", nullptr);
    MenuBaseline menus(CloseWindowAction{[] {}},
                       MenuHelp("Tavelrow", QKeySequence("F1"), [&] { ++helpRuns; }),
                       {&extra});

    QAction *helpItem = menus.helpButton();
    ASSERT_NE(helpItem, nullptr);
    EXPECT_EQ(helpItem->text(), "Tavelrow Help");
    EXPECT_EQ(helpItem->shortcut(), QKeySequence("F1"));
    helpItem->trigger();
    EXPECT_EQ(helpRuns, 1);

    QMenu file, help;
    help.addAction("About");
    menus.addTo(&file, &help);
    EXPECT_EQ(texts(help), (QStringList{"Tavelrow Help", "Send Feedback", "About"}));
    EXPECT_EQ(file.actions(), QList<QAction *>{menus.closeButton()});
}

TEST(MenuBaseline, HelpForAUrlOpensItAndHasNoShortcut)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("x-menu-help", &catcher, "open");
    MenuBaseline menus(CloseWindowAction{[] {}},
                       MenuHelp("Tavelrow", QUrl("x-menu-help://guide/start")));
    EXPECT_TRUE(menus.helpButton()->shortcut().isEmpty());
    menus.helpButton()->trigger();
    QDesktopServices::unsetUrlHandler("x-menu-help");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("x-menu-help://guide/start")});
}

TEST(MenuBaseline, AppNamesAreShownVerbatim)
{
    MenuBaseline menus(CloseWindowAction{[] {}}, MenuHelp("R&D Tools", std::nullopt, [] {}));
    // "&&" is Qt's escape for a literal ampersand; the stripped form is what
    // the menu shows.
    EXPECT_EQ(menus.helpButton()->text(), plainActionText(MenuBaseline::helpTitle("R&D Tools")));
    EXPECT_TRUE(menus.helpButton()->iconText().contains("R&D Tools"));
}

TEST(CloseWindowAction, StandardAsksTheActiveWindowWhichMayRefuse)
{
    TestWindow refusing;
    refusing.refuse = true;
    ASSERT_TRUE(showActive(refusing));
    CloseWindowAction::standard().run();
    EXPECT_EQ(refusing.closeEvents, 1);
    EXPECT_TRUE(refusing.isVisible());

    TestWindow willing;
    ASSERT_TRUE(showActive(willing));
    CloseWindowAction::standard().run();
    EXPECT_EQ(willing.closeEvents, 1);
    EXPECT_FALSE(willing.isVisible());
    EXPECT_TRUE(refusing.isVisible());
}

TEST(CloseWindowAction, StandardWithoutActiveWindowDoesNothing)
{
    TestWindow window;
    window.show();
    deactivateAll();
    window.show(); // shown but not active
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    CloseWindowAction::standard().run();
    EXPECT_EQ(window.closeEvents, 0);
    EXPECT_TRUE(window.isVisible());
}

#include "MenuBaselineTests.moc"
