// A control read over the bus off the GUI thread, before a press, reads as
// the live read at the press finds it.
#include "platform/atspi/AXReader.h"
#include "platform/atspi/BusElementReader.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"
#include "support/XTestInput.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

namespace tavelrow {

void PrintTo(const ElementInfo &info, std::ostream *out);

namespace live {
namespace {

// Labels that name a field as its label (GTK's fields have no name of
// their own), texts shown only by labels, buttons, boxes.
TEST(BusElementReader, EachControlReadsAsTheLiveReadFindsIt)
{
    XTestInput input;
    ASSERT_TRUE(input.isValid());
    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    AXReader live{windows, patienceMs};
    BusElementReader early;
    for (const Toolkit toolkit : {Toolkit::qt, Toolkit::gtk}) {
        SCOPED_TRACE(toolkit == Toolkit::qt ? "Qt" : "GTK");
        TargetProcess target({"--at", "40,40"}, toolkit);
        ASSERT_TRUE(target.waitShown());
        for (const char *widget : {"nameField", "passwordField", "spin", "nameLabel", "copiesLabel",
                                   "button", "checkbox", "toggle", "combo"}) {
            SCOPED_TRACE(widget);
            const QPoint p = target.widget(QString::fromLatin1(widget)).center();
            input.moveTo(p);
            std::optional<WindowHit> window;
            ASSERT_TRUE(waitUntil([&] {
                window = windows.windowUnderPoint(p.x(), p.y());
                return window && window->pid == target.pid();
            }));
            const std::optional<ElementHit> atPress = live.elementAtPoint(p.x(), p.y());
            const std::optional<BusElement> before = early.elementAt(
                *window, p.x(), p.y(), QDeadlineTimer(patienceMs), [] { return false; });
            ASSERT_TRUE(atPress.has_value());
            ASSERT_TRUE(before.has_value());
            EXPECT_EQ(before->hit.info, atPress->info);
            EXPECT_EQ(before->hit.identity, atPress->identity);
            EXPECT_EQ(before->hit.editable, atPress->editable);
        }
    }
}

} // namespace
} // namespace live
} // namespace tavelrow
