// Reading live controls of the target program over AT-SPI.
#include "platform/desktop/DesktopEntries.h"
#include "platform/atspi/AXReader.h"
#include "platform/fake/FakeWindowLookup.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/OwnWindow.h"
#include "support/TargetProcess.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tavelrow::live {
namespace {

const QString targetTitle = "Tavelrow Test Target";

class AXReaderTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(input.isValid());
    }

    // Reads at a point once the target's window is the one under it.
    std::optional<ElementHit> readAt(const QPoint &p)
    {
        waitUntil([&] { return windows.windowUnderPoint(p.x(), p.y()).has_value(); });
        return reader.elementAtPoint(p.x(), p.y());
    }

    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    // These tests look at what a read finds, not at how long it may take:
    // on a busy machine the recorder's own budget can run out part of the
    // way down to the element.
    AXReader reader{windows, patienceMs};
    XTestInput input;
};

struct WidgetCase {
    const char *widget;
    bool click; // false where a click would open a popup over the widget
    const char *role;
    std::optional<QString> subrole;
    const char *name;
    bool secure;
};

TEST_F(AXReaderTest, EachWidgetReadsWithRoleNameWindowAndProcess)
{
    const WidgetCase cases[] = {
        {"button", true, "AXButton", std::nullopt, "Save", false},
        {"checkbox", true, "AXCheckBox", std::nullopt, "Remember me", false},
        {"radioLarge", true, "AXRadioButton", std::nullopt, "Large", false},
        {"tab.Advanced", true, "AXRadioButton", "AXTabButton", "Advanced", false},
        {"nameField", true, "AXTextField", std::nullopt, "Name", false},
        {"passwordField", true, "AXTextField", "AXSecureTextField", "Password", true},
        {"combo", false, "AXPopUpButton", std::nullopt, "Red", false},
        {"list.Beta", true, "AXRow", std::nullopt, "Beta", false},
        // A label is not inside a control, so it is read itself.
        {"nameLabel", true, "AXStaticText", std::nullopt, "Name", false},
        {"menu.File", false, "AXMenuBarItem", std::nullopt, "File", false},
    };
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    for (const WidgetCase &c : cases) {
        SCOPED_TRACE(c.widget);
        const QPoint p = target.widget(c.widget).center();
        if (c.click)
            input.click(p);
        else
            input.moveTo(p);
        const std::optional<ElementHit> hit = readAt(p);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->info.role, QString(c.role));
        EXPECT_EQ(hit->info.subrole, c.subrole);
        EXPECT_EQ(hit->info.name, QString(c.name));
        EXPECT_EQ(hit->info.windowTitle, targetTitle);
        EXPECT_EQ(hit->info.isSecure, c.secure);
        EXPECT_EQ(hit->pid, target.pid());
    }
}

TEST_F(AXReaderTest, OpenSubmenuItemReadsWithItsMenuPath)
{
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    input.click(target.widget("menu.File").center());
    const auto fileMenu = target.waitEvent("menu");
    ASSERT_TRUE(fileMenu.has_value());
    input.click(TargetProcess::menuItem(*fileMenu, "Export").center());
    const auto exportMenu = target.waitEvent("menu");
    ASSERT_TRUE(exportMenu.has_value());
    ASSERT_EQ(exportMenu->value("title").toString(), "Export");

    const QPoint pdf = TargetProcess::menuItem(*exportMenu, "PDF").center();
    input.moveTo(pdf);
    ASSERT_TRUE(waitUntil([&] {
        const auto w = windows.windowUnderPoint(pdf.x(), pdf.y());
        return w && w->layer == WindowLayer::popup;
    }));
    const std::optional<ElementHit> hit = reader.elementAtPoint(pdf.x(), pdf.y());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->info.role, "AXMenuItem");
    EXPECT_EQ(hit->info.name, "PDF");
    EXPECT_EQ(hit->info.menuPath, QStringList({"File", "Export", "PDF"}));
    EXPECT_EQ(hit->pid, target.pid());
}

TEST_F(AXReaderTest, IdentityTellsFieldsApartAndStaysForTheSameField)
{
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    const QPoint name = target.widget("nameField").center();
    const QPoint password = target.widget("passwordField").center();
    const auto first = readAt(name);
    const auto again = readAt(name);
    // Another spot of the same field is still the same field.
    const auto elsewhere = readAt(target.widget("nameField").topLeft() + QPoint(4, 4));
    const auto other = readAt(password);
    ASSERT_TRUE(first && again && elsewhere && other);
    EXPECT_EQ(first->identity, again->identity);
    EXPECT_EQ(first->identity, elsewhere->identity);
    EXPECT_NE(first->identity, other->identity);
}

TEST_F(AXReaderTest, TextTypedIntoFieldsIsNeverRead)
{
    // The target fills the name field with "Ada Lovelace" and the password
    // field with "hunter2".
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    for (const char *field : {"nameField", "passwordField"}) {
        SCOPED_TRACE(field);
        const QPoint p = target.widget(field).center();
        input.click(p);
        const auto hit = readAt(p);
        ASSERT_TRUE(hit.has_value());
        const QString everything = QStringList{hit->info.role.value_or(""),
                                               hit->info.subrole.value_or(""),
                                               hit->info.name.value_or(""),
                                               hit->info.roleDescription.value_or(""),
                                               hit->info.windowTitle.value_or("")}
                                       .join('|')
            + hit->info.menuPath.join('|');
        EXPECT_FALSE(everything.contains("hunter2")) << everything.toStdString();
        EXPECT_FALSE(everything.contains("Ada")) << everything.toStdString();
    }
}

TEST_F(AXReaderTest, FocusedFieldReadsAndMatchesTheFieldAtItsPoint)
{
    WindowManager wm; // gives the new window the keyboard focus
    ASSERT_TRUE(wm.isRunning());
    TargetProcess target;
    ASSERT_TRUE(target.waitShown());
    ASSERT_TRUE(waitUntil([&] {
        const auto active = windows.activeWindow();
        return active && active->pid == target.pid();
    }));

    for (const char *field : {"nameField", "passwordField"}) {
        SCOPED_TRACE(field);
        const auto atPoint = readAt(target.widget(field).center());
        ASSERT_TRUE(atPoint.has_value());
        target.send(QString("focus ") + field);
        std::optional<ElementHit> focused;
        EXPECT_TRUE(waitUntil([&] {
            focused = reader.focusedElement();
            return focused && focused->identity == atPoint->identity;
        }));
        ASSERT_TRUE(focused.has_value());
        EXPECT_EQ(focused->info, atPoint->info);
        EXPECT_EQ(focused->pid, target.pid());
        EXPECT_EQ(focused->info.isSecure, QString(field) == "passwordField");
    }
}

TEST_F(AXReaderTest, StoppedApplicationDoesNotHoldTheReadLong)
{
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    const QPoint p = target.widget("button").center();
    ASSERT_TRUE(readAt(p).has_value()); // the bus knows the target
    target.pause();

    AXReader budgeted(windows);
    QElapsedTimer timer;
    timer.start();
    const auto hit = budgeted.elementAtPoint(p.x(), p.y());
    const qint64 elapsed = timer.elapsed();
    // Far more than the read's budget, far less than a hang.
    EXPECT_LT(elapsed, 5000);
    if (hit) {
        EXPECT_FALSE(hit->info.name.has_value());
    }
    target.resume();
    EXPECT_TRUE(readAt(p).has_value());
}

TEST_F(AXReaderTest, OwnWindowOverAnotherApplicationIsNotRead)
{
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    const QRect button = target.widget("button");
    OwnWindow own(button.adjusted(-4, -4, 4, 4), Qt::yellow);
    ASSERT_TRUE(own.waitShown());
    const QPoint p = button.center();
    ASSERT_TRUE(waitUntil([&] { return windows.isOwnWindowAt(p.x(), p.y()); }));

    // The target's window lies right below ours; it must not be read
    // through it.
    const auto below = windows.windowUnderPoint(p.x(), p.y());
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->pid, target.pid());
    EXPECT_FALSE(reader.elementAtPoint(p.x(), p.y()).has_value());
}

TEST(AXReaderOwnProcess, RecognisedBeforeAnyLookupOrMessage)
{
    FakeWindowLookup windows;
    windows.ownPid = qint32(QCoreApplication::applicationPid());
    windows.windows = {WindowHit{1, windows.ownPid, {0, 0, 100, 100}, 0, "ours", "us"},
                       WindowHit{2, 4242, {0, 0, 500, 500}, 0, "theirs", "them"}};
    AXReader reader(windows);
    EXPECT_FALSE(reader.elementAtPoint(50, 50).has_value());
    EXPECT_EQ(windows.lookups, 0);
}

} // namespace
} // namespace tavelrow::live
