// Every text the program shows (widget texts, menu items, tool tips,
// accessibility names) must read true on Linux: no names of the other
// platform's places, no key glyphs a Linux keyboard does not have.

#include "AppModelFixture.h"
#include "pages/PageTestSupport.h"

#include "Tavelrow/ui/app/AboutDialog.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pages/HelpPage.h"
#include "Tavelrow/ui/pieces/KeyCap.h"
#include "Tavelrow/ui/window/MainView.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "Tavelrow/ui/app/MoreAppsWindow.h"
#include "Tavelrow/ui/pages/SetupPage.h"
#include "Tavelrow/ui/app/TrayMenu.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

const char *const otherPlatformWords[] = {
    "macOS",     "Finder",   "System Settings", "System Preferences",
    "~/Library", "Touch ID", "Spotlight",       "⌘",
    "⌥",         "⌃",        "TextEdit",
};

// Collects what a user can read or hear of widgets, actions and menus.
class TextCollector {
public:
    // Each text with where it was found.
    QList<QPair<QString, QString>> texts;

    void addWidget(QWidget *root)
    {
        addOne(root);
        for (QWidget *widget : root->findChildren<QWidget *>())
            addOne(widget);
        addAccessible(QAccessible::queryAccessibleInterface(root), 0);
    }

    void addActions(const QList<QAction *> &actions, const QString &where)
    {
        for (QAction *action : actions) {
            const QString place = where + " > " + action->text();
            add(action->text(), place);
            add(action->toolTip(), place + " (tool tip)");
            add(action->statusTip(), place + " (status tip)");
            if (!action->shortcut().isEmpty())
                add(action->shortcut().toString(QKeySequence::NativeText), place + " (shortcut)");
            if (QMenu *menu = action->menu(); menu && !m_menus.contains(menu)) {
                m_menus.insert(menu);
                addActions(menu->actions(), place);
            }
        }
    }

    QStringList offences() const
    {
        QStringList found;
        for (const auto &[text, where] : texts) {
            for (const char *word : otherPlatformWords) {
                if (text.contains(QString::fromUtf8(word)))
                    found << QStringLiteral("%1: \"%2\" in %3")
                                 .arg(QString::fromUtf8(word), text, where);
            }
        }
        return found;
    }

    bool contains(const QString &part) const
    {
        for (const auto &entry : texts) {
            if (entry.first.contains(part))
                return true;
        }
        return false;
    }

private:
    void add(const QString &text, const QString &where)
    {
        if (!text.isEmpty())
            texts.append({text, where});
    }

    void addOne(QWidget *widget)
    {
        const QString where = QString::fromLatin1(widget->metaObject()->className());
        add(widget->windowTitle(), where + " (title)");
        add(widget->toolTip(), where + " (tool tip)");
        add(widget->statusTip(), where + " (status tip)");
        add(widget->whatsThis(), where + " (what's this)");
        add(widget->accessibleName(), where + " (accessible name)");
        add(widget->accessibleDescription(), where + " (accessible description)");
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label->text(), where);
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button->text(), where);
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            add(line->placeholderText(), where + " (placeholder)");
        if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
            add(edit->placeholderText(), where + " (placeholder)");
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i), where + " (item)");
        }
        if (auto *clamped = qobject_cast<ClampedLabel *>(widget))
            add(clamped->text(), where);
        if (auto *key = qobject_cast<KeyCap *>(widget))
            add(key->text(), where);
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole),
                                 int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole)})
                    add(index.data(role).toString(), where + " (row)");
            }
        }
        addActions(widget->actions(), where);
    }

    void addAccessible(QAccessibleInterface *node, int depth)
    {
        if (!node || !node->isValid() || depth > 40)
            return;
        const QString where = QStringLiteral("accessible %1").arg(int(node->role()));
        add(node->text(QAccessible::Name), where + " (name)");
        add(node->text(QAccessible::Description), where + " (description)");
        add(node->text(QAccessible::Help), where + " (help)");
        for (int i = 0; i < node->childCount(); ++i)
            addAccessible(node->child(i), depth + 1);
    }

    QSet<QMenu *> m_menus;
};

class TextSweep : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        useOfflineMoreAppsList();
        // A shortcut with every modifier and a special key shows every name.
        model().editConfig([](TavelrowConfig &config) {
            config.recordShortcut = {53, Modifiers{15}};
        });
        model().setRecordings({makeRecording(2), makeRecording(0)});
    }
};

} // namespace

TEST_F(TextSweep, PagesInEveryPermissionStateSayNothingOfTheOtherPlatform)
{
    TextCollector collector;
    for (bool granted : {false, true}) {
        model().setAccessibility(granted);
        model().setScreenRecording(granted);
        model().setShortcutRefused(!granted);
        SetupPage setup(model());
        collector.addWidget(&setup);
    }
    HelpPage help(model());
    collector.addWidget(&help);

    EXPECT_TRUE(collector.contains("Ctrl+Alt+Shift+Super+Esc"));
    EXPECT_TRUE(collector.contains("Allow Accessibility"));
    EXPECT_TRUE(collector.contains("on this computer"));
    EXPECT_EQ(collector.offences(), QStringList());
}

TEST_F(TextSweep, MainViewOnEveryPaneSaysNothingOfTheOtherPlatform)
{
    TextCollector collector;
    MainView view(model());
    view.resize(1180, 780);
    view.show();
    const QList<Pane> panes = {Pane::setup(), Pane::help(),
                               Pane::recording(model().recordings()[0].id),
                               Pane::recording(model().recordings()[1].id)};
    for (const Pane &pane : panes) {
        model().setPane(pane);
        QCoreApplication::processEvents();
        collector.addWidget(&view);
    }
    model().showNotice(QStringLiteral("Recorded 2 steps"));
    collector.addWidget(&view);
    EXPECT_EQ(collector.offences(), QStringList());
}

TEST_F(TextSweep, WindowMenusAndTrayMenuSayNothingOfTheOtherPlatform)
{
    TextCollector collector;
    AppActions actions(model());
    actions.setUpdateCheck([] {});
    actions.setMoreAppsWindow([] {});
    MainWindow window(model(), actions);
    TrayMenu tray(model(), actions, [] { return std::optional<Date>(); });
    permissions.accessibility = permissions.screenCapture = true;
    for (bool recording : {false, true}) {
        if (recording)
            model().startRecording();
        emit tray.menu()->aboutToShow();
        collector.addWidget(&window);
        collector.addActions(window.menuBar()->actions(), QStringLiteral("menu bar"));
        collector.addActions(tray.menu()->actions(), QStringLiteral("tray"));
    }
    model().stopRecording();
    EXPECT_TRUE(collector.contains("About Tavelrow"));
    EXPECT_TRUE(collector.contains("Stop Recording"));
    EXPECT_EQ(collector.offences(), QStringList());
}

TEST_F(TextSweep, SmallWindowsSayNothingOfTheOtherPlatform)
{
    TextCollector collector;
    AboutDialog::showAbout();
    collector.addWidget(AboutDialog::existing());
    MoreAppsWindow::showWindow();
    collector.addWidget(MoreAppsWindow::existing());
    EXPECT_TRUE(collector.contains("Steps Recorder for Linux"));
    EXPECT_EQ(collector.offences(), QStringList());
    AboutDialog::existing()->close();
    MoreAppsWindow::existing()->close();
}

TEST(TextCollector, FindsTheOtherPlatformsWords)
{
    // The sweep is only as good as its collector: a planted text must show.
    QWidget root;
    auto *label = new QLabel(QStringLiteral("Press ⌘Q"), &root);
    auto *menu = new QMenu(&root);
    menu->addAction(QStringLiteral("Show in Finder"));
    root.addAction(menu->menuAction());
    label->setToolTip(QStringLiteral("see System Settings"));
    TextCollector collector;
    collector.addWidget(&root);
    const QString found = collector.offences().join('\n');
    for (const char *planted : {"\"Press ⌘Q\"", "\"Show in Finder\"", "\"see System Settings\""})
        EXPECT_TRUE(found.contains(QString::fromUtf8(planted))) << planted;
}
