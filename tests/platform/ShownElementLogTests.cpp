#include "platform/portable/ShownElementLog.h"

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

TEST(ShownElementLog, KeepsTheLatestShowingOfTheLatestElements)
{
    ShownElementLog log;
    EXPECT_EQ(log.shownAt(":1.5", "/org/a11y/atspi/accessible/45"), std::nullopt);

    log.shown(":1.5", "/org/a11y/atspi/accessible/45", 100);
    log.shown(":1.7", "/org/a11y/atspi/accessible/45", 200); // another application
    log.shown(":1.5", "/org/a11y/atspi/accessible/45", 300); // shown again
    EXPECT_EQ(log.shownAt(":1.5", "/org/a11y/atspi/accessible/45"), 300);
    EXPECT_EQ(log.shownAt(":1.7", "/org/a11y/atspi/accessible/45"), 200);
    EXPECT_EQ(log.shownAt(":1.5", "/org/a11y/atspi/accessible/4"), std::nullopt);

    // A page full of elements pushes the oldest out, but not one that was
    // shown again meanwhile.
    const size_t half = ShownElementLog::capacity / 2;
    for (size_t i = 0; i < ShownElementLog::capacity; ++i) {
        log.shown(":1.9", "/page/" + QByteArray::number(qulonglong(i)), qint64(1000 + i));
        if (i == half)
            log.shown(":1.7", "/org/a11y/atspi/accessible/45", qint64(1000 + i));
    }
    EXPECT_EQ(log.shownAt(":1.5", "/org/a11y/atspi/accessible/45"), std::nullopt);
    EXPECT_EQ(log.shownAt(":1.9", "/page/0"), std::nullopt);
    EXPECT_EQ(log.shownAt(":1.9", "/page/1"), 1001);
    EXPECT_EQ(log.shownAt(":1.7", "/org/a11y/atspi/accessible/45"), qint64(1000 + half));

    // One element shown over and over takes no more room.
    ShownElementLog blinking;
    for (qint64 t = 0; t < 5 * qint64(ShownElementLog::capacity); ++t)
        blinking.shown(":1.3", "/caret", t);
    EXPECT_EQ(blinking.shownAt(":1.3", "/caret"), 5 * qint64(ShownElementLog::capacity) - 1);
}

} // namespace
