#include "Tavelrow/ui/editor/EditorTexts.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace tavelrow {
namespace {

Recording recordingFromApps(const QStringList &apps)
{
    QList<Step> steps;
    for (const QString &app : apps) {
        Step step;
        step.id = QUuid::createUuid();
        step.appName = app;
        steps.append(step);
    }
    return Recording(QUuid::createUuid(), QStringLiteral("Steps"), Date{0}, steps);
}

TEST(EditorTexts, AppNamesKeepTheFirstThreeDistinctNamesInOrder)
{
    const struct {
        QStringList apps;
        QStringList chips;
    } cases[] = {
        {{"A", "B", "A", "C", "D"}, {"A", "B", "C"}},
        {{"", "A", "", "B"}, {"A", "B"}},
        {{"Files", "files"}, {"Files", "files"}},
        {{"A", "A", "A"}, {"A"}},
        {{}, {}},
        {{"", ""}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditorTexts::appNames(recordingFromApps(c.apps)), c.chips)
            << c.apps.join(',').toStdString();
}

TEST(EditorTexts, MoveEnablingFollowsThePosition)
{
    const struct {
        qsizetype offset;
        qsizetype count;
        bool up;
        bool down;
    } cases[] = {
        {0, 1, false, false},
        {0, 3, false, true},
        {1, 3, true, true},
        {2, 3, true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EditorTexts::canMoveUp(c.offset), c.up) << c.offset << " of " << c.count;
        EXPECT_EQ(EditorTexts::canMoveDown(c.offset, c.count), c.down)
            << c.offset << " of " << c.count;
    }
}

TEST(EditorTexts, ExportMenuWorksOnlyForStepsWhileNothingExports)
{
    const Recording empty = recordingFromApps({});
    const Recording two = recordingFromApps({"A", "B"});
    const struct {
        const Recording *recording;
        bool exporting;
        bool enabled;
        QString label;
    } cases[] = {
        {&empty, false, false, "Export"},
        {&two, false, true, "Export"},
        {&two, true, false, QStringLiteral("Exporting\u2026")},
        {&empty, true, false, QStringLiteral("Exporting\u2026")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EditorTexts::exportEnabled(*c.recording, c.exporting), c.enabled);
        EXPECT_EQ(EditorTexts::exportLabel(c.exporting), c.label);
    }
}

TEST(EditorTexts, CountsAndNames)
{
    EXPECT_EQ(EditorTexts::boxCountText(1), "1 box");
    EXPECT_EQ(EditorTexts::boxCountText(2), "2 boxes");
    EXPECT_EQ(EditorTexts::boxCountText(10), "10 boxes");

    Step step;
    step.caption = QStringLiteral("Click \u201c%1\u201d");
    EXPECT_EQ(EditorTexts::rowAccessibleName(3, step),
              QStringLiteral("Step 3: Click \u201c%1\u201d"));
    step.note = QStringLiteral("Wait for it");
    EXPECT_EQ(EditorTexts::rowAccessibleName(3, step),
              QStringLiteral("Step 3: Click \u201c%1\u201d, has a note"));

    const Recording three = recordingFromApps({"A", "B", "C"});
    EXPECT_EQ(EditorTexts::stepPosition(three, three.steps[1].id), "Step 2 of 3");
    EXPECT_EQ(EditorTexts::stepPosition(three, QUuid::createUuid()), "Step 1 of 3");
}

TEST(EditorTexts, DatesInTheUsersLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    // 2026-12-15 15:47:12 UTC.
    const Date date = Date::fromUnixSeconds(1797349632);
    EXPECT_EQ(EditorTexts::createdText(date, english, utc), "Dec 15, 2026 at 3:47 PM");
    EXPECT_EQ(EditorTexts::stepTimeText(date, english, utc), "3:47:12 PM");
    // A date no clock can show does not break the chip.
    EXPECT_FALSE(EditorTexts::stepTimeText(Date{1e300}, english, utc).isEmpty());
}

} // namespace
} // namespace tavelrow
