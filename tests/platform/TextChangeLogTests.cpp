#include "platform/portable/TextChangeLog.h"

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

constexpr qint32 browser = 100;
constexpr qint32 editor = 200;
constexpr quint64 name = 1, password = 2, notes = 3, country = 4, countryEntry = 5;

TEST(TextChangeLog, TellsWhetherAFieldChangedSinceAMark)
{
    TextChangeLog log;
    EXPECT_EQ(log.changedSince(name, browser, log.mark()), std::nullopt); // nothing heard yet

    log.add(name, 0, browser);
    const quint64 afterName = log.mark();
    log.add(password, 0, browser);
    log.add(password, 0, browser);
    log.add(countryEntry, country, browser);

    struct Case {
        const char *what;
        quint64 element;
        qint32 pid;
        quint64 mark;
        std::optional<bool> changed;
    };
    const Case cases[] = {
        {"a change after the mark", name, browser, 0, true},
        {"the change came before the mark", name, browser, afterName, false},
        {"changes after the mark, in another field", name, browser, afterName, false},
        {"the other field", password, browser, afterName, true},
        {"a combo box whose entry changed", country, browser, afterName, true},
        {"the entry itself", countryEntry, browser, afterName, true},
        {"a field never heard of, of an application that announces", notes, browser, 0, false},
        {"an application that announced nothing", notes, editor, 0, std::nullopt},
        {"the same element number in another application", name, editor, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(log.changedSince(c.element, c.pid, c.mark), c.changed) << c.what;
}

TEST(TextChangeLog, KeepsTheLatestChanges)
{
    TextChangeLog log;
    log.add(notes, 0, editor);
    for (int i = 0; i < 1000; ++i)
        log.add(name, 0, browser);
    // Long forgotten: the editor may not announce at all, for all the log
    // knows now.
    EXPECT_EQ(log.changedSince(notes, editor, 0), std::nullopt);
    EXPECT_EQ(log.changedSince(name, browser, log.mark() - 1), true);
    EXPECT_EQ(log.changedSince(name, browser, log.mark()), false);
}

} // namespace
