#include "TavelrowKit/Recording.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

using namespace tavelrow;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(StepKind, TextValuesAndLabelsRoundTrip)
{
    struct Case {
        StepKind kind;
        const char *text;
        const char *label;
    };
    const Case cases[] = {
        {StepKind::click, "click", "Click"},
        {StepKind::doubleClick, "doubleClick", "Double-click"},
        {StepKind::rightClick, "rightClick", "Right-click"},
        {StepKind::typing, "typing", "Typed text"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(textValue(c.kind), c.text);
        EXPECT_EQ(label(c.kind), c.label);
        EXPECT_EQ(stepKindFromText(c.text), c.kind);
    }
    EXPECT_EQ(stepKindFromText("Click"), std::nullopt);
    EXPECT_EQ(stepKindFromText(""), std::nullopt);
}

TEST(NormRect, Clamped)
{
    struct Case {
        NormRect in;
        NormRect out;
    };
    const Case cases[] = {
        {{-0.25, 0.125, 0.5, 0.25}, {0, 0.125, 0.25, 0.25}},      // over the left edge
        {{0.875, 0.5, 0.25, 0.25}, {0.875, 0.5, 0.125, 0.25}},    // over the right edge
        {{0.5, 0.5, -0.25, 0.125}, {0.5, 0.5, 0, 0.125}},         // negative size collapses
        {{1.5, 0.25, 0.25, 0.25}, {1, 0.25, 0, 0.25}},            // wholly outside
        {{-2, -2, 1, 1}, {0, 0, 0, 0}},                           // wholly outside, top left
        {{0.25, 0.25, 0.5, 0.5}, {0.25, 0.25, 0.5, 0.5}},         // inside: unchanged
    };
    for (const Case &c : cases) {
        const NormRect r = c.in.clamped();
        EXPECT_EQ(r, c.out) << c.in.x << " " << c.in.y << " " << c.in.width << " " << c.in.height;
    }
}

TEST(NormRect, PixelRect)
{
    struct Case {
        NormRect box;
        qint64 w, h;
        PixelRect out;
    };
    const Case cases[] = {
        {{0.1234, 0.5, 0.2, 0.25}, 1000, 500, {123, 250, 201, 125}},
        {{0, 0, 1, 1}, 640, 480, {0, 0, 640, 480}},
        {{0.999, 0.999, 0.001, 0.001}, 640, 480, {639, 479, 1, 1}},
        {{0.5, 0.5, 0, 0}, 640, 480, {320, 240, 0, 0}},
        {{0.5, 0.5, 0.75, 0.75}, 100, 100, {50, 50, 50, 50}},     // far edges capped
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.box.pixelRect(c.w, c.h), c.out);
}

TEST(NormRect, PixelRectOfNonFiniteBoxStaysInsideThePicture)
{
    // Such boxes never come from an edit, but a careless caller must not hit
    // undefined behaviour or get a box reaching past the picture.
    const NormRect boxes[] = {{notANumber, notANumber, notANumber, notANumber}, {inf, 0, 1, 1}, {-inf, -inf, inf, inf}, {0, 0, notANumber, 1}};
    for (const NormRect &box : boxes) {
        const PixelRect r = box.pixelRect(640, 480);
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
        EXPECT_LE(r.x + r.width, 640);
        EXPECT_LE(r.y + r.height, 480);
    }
}

TEST(NormRect, SpanningClampsAndOrdersCorners)
{
    EXPECT_EQ(NormRect::spanning({0.75, 0.25}, {0.25, 0.5}), (NormRect{0.25, 0.25, 0.5, 0.25}));
    EXPECT_EQ(NormRect::spanning({0.25, 0.5}, {0.75, 0.25}), (NormRect{0.25, 0.25, 0.5, 0.25}));
    EXPECT_EQ(NormRect::spanning({-1, 0.5}, {0.5, 2}), (NormRect{0, 0.5, 0.5, 0.5}));
}

TEST(NormRect, ContainsIncludesEdgesAndRejectsNaN)
{
    const NormRect box{0.25, 0.25, 0.5, 0.25};
    for (NormPoint p : {NormPoint{0.25, 0.3}, NormPoint{0.75, 0.3}, NormPoint{0.5, 0.25}, NormPoint{0.5, 0.5},
                        NormPoint{0.25, 0.25}, NormPoint{0.75, 0.5}})
        EXPECT_TRUE(box.contains(p)) << p.x << "," << p.y;
    for (NormPoint p : {NormPoint{0.24, 0.3}, NormPoint{0.76, 0.3}, NormPoint{0.5, 0.51}, NormPoint{notANumber, 0.3}})
        EXPECT_FALSE(box.contains(p)) << p.x << "," << p.y;
}

TEST(Redaction, InitStoresTheClampedBoxAndKeepsTheId)
{
    const QUuid id = QUuid::createUuid();
    const Redaction r(id, {-0.25, 0.125, 0.5, 0.25});
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.rect, (NormRect{0, 0.125, 0.25, 0.25}));
}

TEST(Recording, StepCountText)
{
    const struct {
        int count;
        const char *text;
    } cases[] = {{0, "0 steps"}, {1, "1 step"}, {2, "2 steps"}, {12, "12 steps"}};
    for (const auto &c : cases) {
        Recording r(QUuid::createUuid(), "t", Date{0});
        for (int i = 0; i < c.count; ++i)
            r.steps.append(Step());
        EXPECT_EQ(r.stepCountText(), c.text);
    }
}

TEST(Recording, DisplayTitle)
{
    const struct {
        const char *title;
        const char *shown;
    } cases[] = {
        {"Export a report", "Export a report"},
        {"  word  ", "word"},
        {"   \n ", "Untitled steps"},
        {"", "Untitled steps"},
        {"\tTwo lines\nkept inside\r\n", "Two lines\nkept inside"},
    };
    for (const auto &c : cases) {
        Recording r(QUuid::createUuid(), c.title, Date{0});
        EXPECT_EQ(r.displayTitle(), c.shown) << c.title;
    }
}

TEST(Recording, InitStartsAtVersionOneWithUpdatedEqualToCreated)
{
    const Recording r(QUuid::createUuid(), "t", Date{12.5});
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.updated, Date{12.5});
}

TEST(Recording, DefaultTitleInUSEnglish)
{
    // 2026-12-15 03:47:10 UTC
    const Date date = Date::fromUnixSeconds(1797306430.25);
    const QString title = Recording::defaultTitle(date, QLocale(QLocale::English, QLocale::UnitedStates),
                                                  QTimeZone::utc());
    // Some locale data puts a narrow no-break space before AM.
    QString plain = title;
    plain.replace(QChar(0x202F), u' ');
    EXPECT_EQ(plain, "Steps recorded Dec 15, 2026 at 3:47 AM");
}

TEST(Recording, DefaultTitleOfADateNoClockCanShowIsTheEpochsTitle)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString epoch = Recording::defaultTitle(Date::fromUnixSeconds(0), us, QTimeZone::utc());
    for (double seconds : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()})
        EXPECT_EQ(Recording::defaultTitle(Date{seconds}, us, QTimeZone::utc()), epoch) << seconds;
}

TEST(Step, InitStartsUneditedAndEditedIsExactComparison)
{
    Step step(QUuid::createUuid(), StepKind::click, "Click OK", "", std::nullopt, std::nullopt, {}, "App",
              std::nullopt, std::nullopt, Date{0}, std::nullopt);
    EXPECT_EQ(step.autoCaption, "Click OK");
    EXPECT_FALSE(step.isCaptionEdited());
    step.caption = "Click OK ";
    EXPECT_TRUE(step.isCaptionEdited());
}

TEST(Hashing, EqualRecordsHashAlikeIncludingSignedZero)
{
    Step a;
    a.id = QUuid::createUuid();
    a.click = NormPoint{0.0, 0.5};
    Step b = a;
    b.click = NormPoint{-0.0, 0.5};
    ASSERT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    Step c = a;
    c.element = ElementInfo{};
    EXPECT_NE(a, c);
    EXPECT_EQ(QSet<Step>({a, b, c}).size(), 2);
}
