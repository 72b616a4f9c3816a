#include "TavelrowKit/ClickRules.h"
#include "TavelrowKit/Recording.h"
#include "TavelrowKit/TypingTracker.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tavelrow;

namespace {

const Date created{1000};
const Date later{2000};

// A clock the test sets; every stamp reads it.
Clock fixedClock(Date date)
{
    return [date] { return date; };
}

Step makeStep(const QString &name, std::optional<QString> image = std::nullopt, StepKind kind = StepKind::click)
{
    Step step(QUuid::createUuid(), kind, "Click " + name, "", image, std::nullopt, {}, "App", std::nullopt,
              std::nullopt, Date{500}, std::nullopt);
    return step;
}

// A recording of steps whose captions are their letters: "Click A", ...
Recording lettered(const QString &letters)
{
    Recording r(QUuid::createUuid(), "t", created);
    for (QChar c : letters)
        r.steps.append(makeStep(QString(c), QString("step-%1.png").arg(c)));
    return r;
}

QString order(const Recording &r)
{
    QString out;
    for (const Step &s : r.steps)
        out += s.caption.right(1);
    return out;
}

} // namespace

TEST(RecordingEditing, Lookups)
{
    const Recording r = lettered("ABC");
    EXPECT_EQ(r.indexOfStep(r.steps[2].id), 2);
    EXPECT_EQ(r.stepWithID(r.steps[1].id), r.steps[1]);
    EXPECT_EQ(r.indexOfStep(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(r.stepWithID(QUuid::createUuid()), std::nullopt);
}

TEST(RecordingEditing, MoveSteps)
{
    const struct {
        const char *steps;
        QSet<qsizetype> indices;
        qsizetype destination;
        const char *result;
        bool stamped;
    } cases[] = {
        {"ABCD", {0}, 3, "BCAD", true},
        {"ABCDE", {1, 3}, 0, "BDACE", true},
        {"ABCDE", {1, 3}, 5, "ACEBD", true},
        {"ABCD", {1}, 1, "ABCD", true}, // same place still stamps
        {"ABCD", {1}, 2, "ABCD", true},
        {"ABC", {5}, 0, "ABC", false},
        {"ABC", {-1}, 0, "ABC", false},
        {"ABC", {}, 0, "ABC", false},
        {"ABC", {0, 7}, 3, "BCA", true},
        {"ABC", {0}, 99, "BCA", true},
        {"ABC", {2}, -4, "CAB", true},
    };
    for (const auto &c : cases) {
        Recording r = lettered(c.steps);
        r.moveSteps(c.indices, c.destination, fixedClock(later));
        EXPECT_EQ(order(r), c.result) << c.steps << " to " << c.destination;
        EXPECT_EQ(r.updated, c.stamped ? later : created) << c.steps << " to " << c.destination;
    }
}

TEST(RecordingEditing, MoveStep)
{
    const struct {
        int step;
        qsizetype delta;
        bool moved;
        const char *result;
    } cases[] = {
        {0, -1, false, "ABC"}, {2, 1, false, "ABC"}, {1, 0, false, "ABC"}, {0, 5, false, "ABC"},
        {0, 1, true, "BAC"},   {2, -1, true, "ACB"}, {0, 2, true, "BCA"},
    };
    for (const auto &c : cases) {
        Recording r = lettered("ABC");
        EXPECT_EQ(r.moveStep(r.steps[c.step].id, c.delta, fixedClock(later)), c.moved);
        EXPECT_EQ(order(r), c.result);
        EXPECT_EQ(r.updated, c.moved ? later : created);
    }
    Recording r = lettered("ABC");
    EXPECT_FALSE(r.moveStep(QUuid::createUuid(), 1, fixedClock(later)));
    EXPECT_EQ(r.updated, created);
}

TEST(RecordingEditing, RemoveStepsReturnsPicturesNoLongerUsed)
{
    Recording r = lettered("ABCD");
    r.steps[1].image = "shared.png";
    r.steps[3].image = "shared.png";
    r.steps[2].image.reset();
    const QStringList removed = r.removeSteps({r.steps[0].id, r.steps[1].id, r.steps[2].id}, fixedClock(later));
    EXPECT_EQ(removed, QStringList{"step-A.png"}); // shared.png is still used by D
    EXPECT_EQ(order(r), "D");
    EXPECT_EQ(r.updated, later);

    Recording all = lettered("AB");
    all.steps[1].image = "step-A.png"; // same name twice: not de-duplicated
    EXPECT_EQ(all.removeSteps({all.steps[0].id, all.steps[1].id}, fixedClock(later)),
              QStringList({"step-A.png", "step-A.png"}));
    EXPECT_TRUE(all.steps.isEmpty());

    Recording none = lettered("AB");
    EXPECT_TRUE(none.removeSteps({QUuid::createUuid()}, fixedClock(later)).isEmpty());
    EXPECT_TRUE(none.removeSteps({}, fixedClock(later)).isEmpty());
    EXPECT_EQ(none.updated, created);
    EXPECT_EQ(order(none), "AB");
}

TEST(RecordingEditing, CaptionNoteAndTitleStampOnlyOnChange)
{
    using Edit = std::function<void(Recording &, const QUuid &, const Clock &)>;
    const struct {
        const char *name;
        bool editedFirst; // the step's caption was overridden beforehand
        Edit edit;
        const char *caption;
        bool stamped;
    } cases[] = {
        {"new caption", false, [](Recording &r, const QUuid &id, const Clock &k) { r.setCaption(id, "Mine ", k); },
         "Mine ", true},
        {"same caption", false,
         [](Recording &r, const QUuid &id, const Clock &k) { r.setCaption(id, "Click A", k); }, "Click A", false},
        {"blank restores", true, [](Recording &r, const QUuid &id, const Clock &k) { r.setCaption(id, "   ", k); },
         "Click A", true},
        {"blank on unedited", false,
         [](Recording &r, const QUuid &id, const Clock &k) { r.setCaption(id, " \n", k); }, "Click A", false},
        {"reset edited", true, [](Recording &r, const QUuid &id, const Clock &k) { r.resetCaption(id, k); },
         "Click A", true},
        {"reset unedited stamps", false,
         [](Recording &r, const QUuid &id, const Clock &k) { r.resetCaption(id, k); }, "Click A", true},
        {"reset unknown step", true,
         [](Recording &r, const QUuid &, const Clock &k) { r.resetCaption(QUuid::createUuid(), k); }, "Edited",
         false},
        {"caption unknown step", false,
         [](Recording &r, const QUuid &, const Clock &k) { r.setCaption(QUuid::createUuid(), "x", k); },
         "Click A", false},
    };
    for (const auto &c : cases) {
        Recording r = lettered("A");
        const QUuid id = r.steps[0].id;
        if (c.editedFirst)
            r.steps[0].caption = "Edited";
        c.edit(r, id, fixedClock(later));
        EXPECT_EQ(r.steps[0].caption, c.caption) << c.name;
        EXPECT_EQ(r.steps[0].autoCaption, "Click A") << c.name;
        EXPECT_EQ(r.updated, c.stamped ? later : created) << c.name;
    }

    Recording r = lettered("A");
    r.setNote(r.steps[0].id, "", fixedClock(later));
    EXPECT_EQ(r.updated, created);
    r.setNote(r.steps[0].id, "  keep blanks ", fixedClock(later));
    EXPECT_EQ(r.steps[0].note, "  keep blanks ");
    EXPECT_EQ(r.updated, later);

    r.rename("t", fixedClock(Date{3000}));
    EXPECT_EQ(r.updated, later);
    r.rename(" New ", fixedClock(Date{3000}));
    EXPECT_EQ(r.title, " New ");
    EXPECT_EQ(r.updated, Date{3000});
}

TEST(RecordingEditing, AddRedaction)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        NormRect rect;
        std::optional<NormRect> stored;
    } cases[] = {
        {"inside", {0.25, 0.25, 0.5, 0.5}, NormRect{0.25, 0.25, 0.5, 0.5}},
        {"clamped", {-0.25, 0.125, 0.5, 0.25}, NormRect{0, 0.125, 0.25, 0.25}},
        {"exactly the minimum", {0, 0, 0.008, 0.008}, NormRect{0, 0, 0.008, 0.008}},
        {"too narrow once clamped", {0.995, 0.5, 0.2, 0.2}, std::nullopt},
        {"too low", {0.1, 0.1, 0.5, 0.007}, std::nullopt},
        {"negative size", {0.5, 0.5, -0.25, 0.25}, std::nullopt},
        {"NaN width", {0.1, 0.1, nan, 0.5}, std::nullopt},
        {"NaN origin", {nan, 0.1, 0.5, 0.5}, std::nullopt},
        {"infinite width", {0.1, 0.1, inf, 0.5}, std::nullopt},
        {"infinite origin", {-inf, 0.1, 0.5, 0.5}, std::nullopt},
    };
    for (const auto &c : cases) {
        Recording r = lettered("A");
        const auto box = r.addRedaction(r.steps[0].id, c.rect, fixedClock(later));
        ASSERT_EQ(box.has_value(), c.stored.has_value()) << c.name;
        EXPECT_EQ(r.updated, box ? later : created) << c.name;
        if (box) {
            EXPECT_EQ(box->rect, *c.stored) << c.name;
            EXPECT_EQ(r.steps[0].redactions, QList<Redaction>{*box}) << c.name;
        } else {
            EXPECT_TRUE(r.steps[0].redactions.isEmpty()) << c.name;
        }
    }

    Recording typing = lettered("A");
    typing.steps[0].image.reset();
    typing.steps[0].kind = StepKind::typing;
    EXPECT_FALSE(typing.addRedaction(typing.steps[0].id, {0.1, 0.1, 0.5, 0.5}, fixedClock(later)));
    EXPECT_FALSE(typing.addRedaction(QUuid::createUuid(), {0.1, 0.1, 0.5, 0.5}, fixedClock(later)));
    EXPECT_EQ(typing.updated, created);

    Recording two = lettered("A");
    const auto a = two.addRedaction(two.steps[0].id, {0.1, 0.1, 0.5, 0.5}, fixedClock(later));
    const auto b = two.addRedaction(two.steps[0].id, {0.1, 0.1, 0.5, 0.5}, fixedClock(later));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id, b->id);
}

TEST(RecordingEditing, RemoveAndClearRedactions)
{
    Recording r = lettered("A");
    const QUuid step = r.steps[0].id;
    const auto a = r.addRedaction(step, {0.1, 0.1, 0.2, 0.2}, fixedClock(later));
    const auto b = r.addRedaction(step, {0.5, 0.5, 0.2, 0.2}, fixedClock(later));

    r.removeRedaction(step, a->id, fixedClock(Date{3000}));
    EXPECT_EQ(r.steps[0].redactions, QList<Redaction>{*b});
    EXPECT_EQ(r.updated, Date{3000});

    // No box matched, but the step exists: still stamped.
    r.removeRedaction(step, QUuid::createUuid(), fixedClock(Date{4000}));
    EXPECT_EQ(r.updated, Date{4000});
    r.removeRedaction(QUuid::createUuid(), b->id, fixedClock(Date{5000}));
    EXPECT_EQ(r.updated, Date{4000});

    r.clearRedactions(step, fixedClock(Date{6000}));
    EXPECT_TRUE(r.steps[0].redactions.isEmpty());
    EXPECT_EQ(r.updated, Date{6000});
    r.clearRedactions(step, fixedClock(Date{7000})); // nothing left: no stamp
    EXPECT_EQ(r.updated, Date{6000});
}

TEST(RecordingEditing, MergeDoubleClick)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        StepKind lastKind;
        double gap; // second click minus the step's date
        bool merged;
    } cases[] = {
        {"within the window", StepKind::click, 0.4, true},
        {"exactly the window", StepKind::click, ClickRules::doubleClickWindow, true},
        {"just after", StepKind::click, 1.001, false},
        {"earlier than the step", StepKind::click, -0.2, true},
        {"NaN gap", StepKind::click, nan, false},
        {"right click", StepKind::rightClick, 0.1, false},
        {"typing", StepKind::typing, 0.1, false},
        {"already double", StepKind::doubleClick, 0.1, false},
    };
    for (const auto &c : cases) {
        Recording r = lettered("AB");
        Step &last = r.steps.last();
        last.kind = c.lastKind;
        last.element = ElementInfo{"AXButton", std::nullopt, "Open", std::nullopt, {}, std::nullopt, false};
        last.appName = "Files";
        const Step before = last;
        EXPECT_EQ(r.mergeDoubleClick(Date{last.date.secondsSinceReference + c.gap}, fixedClock(later)), c.merged)
            << c.name;
        if (c.merged) {
            EXPECT_EQ(r.steps.last().kind, StepKind::doubleClick) << c.name;
            EXPECT_EQ(r.steps.last().autoCaption, "Double-click the Open button in Files") << c.name;
            EXPECT_EQ(r.steps.last().caption, r.steps.last().autoCaption) << c.name;
            EXPECT_EQ(r.updated, later) << c.name;
        } else {
            EXPECT_EQ(r.steps.last(), before) << c.name;
            EXPECT_EQ(r.updated, created) << c.name;
        }
    }

    Recording empty(QUuid::createUuid(), "t", created);
    EXPECT_FALSE(empty.mergeDoubleClick(created, fixedClock(later)));
}

TEST(RecordingEditing, MergeDoubleClickKeepsTheUsersCaption)
{
    Recording r = lettered("A");
    r.steps[0].caption = "Open the report";
    ASSERT_TRUE(r.mergeDoubleClick(r.steps[0].date, fixedClock(later)));
    EXPECT_EQ(r.steps[0].caption, "Open the report");
    EXPECT_EQ(r.steps[0].autoCaption, "Double-click at the circled spot in App");
    EXPECT_TRUE(r.steps[0].isCaptionEdited());
}

TEST(TypingTracker, Runs)
{
    // Each row is one key press, observed in order on one tracker.
    struct Press {
        qint64 target;
        std::optional<bool> secure;
        bool reset;
        bool suppressed;
        bool startsStep;
        std::optional<qint64> currentAfter;
    };
    const Press presses[] = {
        {7, std::nullopt, false, false, true, 7},
        {7, false, false, false, false, 7},
        {8, std::nullopt, false, false, true, 8},
        {9, true, false, false, false, 8},       // password field: run left open
        {8, std::nullopt, false, false, false, 8}, // so no new step in the same field
        {9, std::nullopt, true, true, false, 8},   // suppressed comes before reset
        {9, std::nullopt, true, false, false, std::nullopt},
        {8, std::nullopt, false, false, true, 8},
        {8, std::nullopt, false, true, false, 8},
    };
    TypingTracker tracker;
    int row = 0;
    for (const Press &p : presses) {
        EXPECT_EQ(tracker.observe(p.target, p.secure, p.reset, p.suppressed), p.startsStep) << "row " << row;
        EXPECT_EQ(tracker.current, p.currentAfter) << "row " << row;
        ++row;
    }
    tracker.reset();
    EXPECT_EQ(tracker.current, std::nullopt);
    EXPECT_TRUE(tracker.observe(8, std::nullopt, false, false));
}
