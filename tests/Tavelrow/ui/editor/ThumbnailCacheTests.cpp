#include "Tavelrow/ui/editor/ThumbnailCache.h"

#include "HeldPictureQueue.h"
#include "Tavelrow/ui/editor/PictureQueue.h"
#include "TavelrowKit/MarkStyle.h"
#include "TavelrowKit/Step.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace tavelrow {
namespace {

using testing::HeldQueue;

Step stepWithPicture(const QString &name)
{
    Step step;
    step.id = QUuid::createUuid();
    step.image = name;
    return step;
}

TEST(ThumbnailCache, FittedKeepsTheAspectRatioAndNeverEnlarges)
{
    const struct {
        QSize picture;
        QSize bound;
        QSize shown;
    } cases[] = {
        {{1600, 1000}, {260, 84}, {134, 84}},
        {{4000, 500}, {260, 84}, {260, 33}},
        {{100, 50}, {260, 84}, {100, 50}},
        {{3000, 1}, {260, 84}, {260, 1}},
        {{0, 10}, {260, 84}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThumbnailCache::fitted(c.picture, c.bound), c.shown)
            << c.picture.width() << "x" << c.picture.height();
}

TEST(ThumbnailCache, ReadsEachPictureOnceAndKeepsOnlyTheSmallCopy)
{
    int reads = 0;
    ThumbnailCache cache(
        [&](const Step &) {
            ++reads;
            QImage full(1600, 800, QImage::Format_ARGB32);
            full.fill(Qt::blue);
            return std::optional<QImage>(full);
        },
        QSize(260, 84), 2.0);
    const Step step = stepWithPicture("step-a.png");
    EXPECT_FALSE(cache.knownSize(step));
    const std::optional<QImage> first = cache.thumbnail(step);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(336, 168));
    EXPECT_EQ(first->deviceIndependentSize().toSize(), QSize(168, 84));
    EXPECT_EQ(cache.knownSize(step), QSize(168, 84));
    cache.thumbnail(step);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(cache.bytes(), first->sizeInBytes());
}

TEST(ThumbnailCache, StaysWithinItsByteLimit)
{
    // Room for about three thumbnails of 134 x 84 ARGB pixels.
    const qsizetype one = 134 * 84 * 4;
    ThumbnailCache cache(
        [](const Step &) {
            QImage full(1600, 1000, QImage::Format_ARGB32);
            full.fill(Qt::green);
            return std::optional<QImage>(full);
        },
        QSize(260, 84), 1.0, 3 * one + one / 2);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(cache.thumbnail(stepWithPicture(QStringLiteral("step-%1.png").arg(i))));
    EXPECT_LE(cache.bytes(), 3 * one + one / 2);
    EXPECT_EQ(cache.count(), 3);
}

TEST(ThumbnailCache, AStepWithoutAReadablePictureHasNone)
{
    int reads = 0;
    ThumbnailCache cache(
        [&](const Step &) {
            ++reads;
            return std::optional<QImage>();
        },
        QSize(260, 84));
    Step typing;
    EXPECT_FALSE(cache.thumbnail(typing));
    EXPECT_EQ(reads, 0);
    const Step broken = stepWithPicture("step-b.png");
    EXPECT_FALSE(cache.thumbnail(broken));
    EXPECT_FALSE(cache.thumbnail(broken));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(cache.count(), 0);
}

// A list that makes its thumbnails apart, with large pictures of its own
// colour, counting the reads that were run.
struct ApartList {
    explicit ApartList(QColor colour)
    {
        cache.makeLargeApart(
            [reads = reads, colour](const Step &) -> PictureQueue::Job {
                return [reads, colour] {
                    ++*reads;
                    QImage full(1600, 1000, QImage::Format_RGB32);
                    full.fill(colour);
                    return std::optional<QImage>(full);
                };
            },
            [this](const QString &name, bool ok) { (ok ? made : unreadable).append(name); },
            &context);
    }

    QObject context;
    ThumbnailCache cache{[](const Step &) { return std::optional<QImage>(); }, QSize(260, 84)};
    // Outlives the list: a read may come after it has gone.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    QStringList made;
    QStringList unreadable;
};

// Thumbnail reads of a list that has gone (its editor closed, or another
// recording shown) wait their turn on the one picture thread: they are
// dropped, so they read nothing and hold up no other list's reads. A list
// shown again asks anew.
TEST(ThumbnailCache, WaitingReadsOfAListThatNoLongerShowsAreDropped)
{
    HeldQueue queue;
    QList<Step> steps;
    for (int i = 0; i < 3; ++i)
        steps.append(stepWithPicture(QStringLiteral("step-%1.png").arg(i)));

    auto gone = std::make_unique<ApartList>(Qt::red);
    const std::shared_ptr<std::atomic<int>> goneReads = gone->reads;
    ApartList hidden(Qt::green);
    for (const Step &step : steps) {
        EXPECT_FALSE(gone->cache.thumbnail(step));
        EXPECT_FALSE(hidden.cache.thumbnail(step));
        EXPECT_TRUE(hidden.cache.isPending(step));
    }
    gone.reset();
    hidden.cache.dropWaiting();
    EXPECT_FALSE(hidden.cache.isPending(steps[0]));

    ApartList next(Qt::blue);
    EXPECT_FALSE(next.cache.thumbnail(steps[0]));
    queue.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.made.isEmpty(); }, 10000));
    EXPECT_EQ(next.cache.thumbnail(steps[0])->pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(*goneReads, 0);
    EXPECT_EQ(*hidden.reads, 0);
    EXPECT_TRUE(hidden.made.isEmpty());
    EXPECT_TRUE(hidden.unreadable.isEmpty()) << "a dropped read is not an unreadable picture";

    // Shown again: read anew.
    EXPECT_FALSE(hidden.cache.thumbnail(steps[1]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hidden.made.isEmpty(); }, 10000));
    EXPECT_EQ(hidden.made, QStringList{*steps[1].image});
    EXPECT_EQ(*hidden.reads, 1);
}

// A step's boxes are painted over its thumbnail, in the thumbnail's own
// pixels, whether it was read at once or made apart and at any pixel ratio.
// The copy kept has no boxes, so changed boxes need no new read.
TEST(ThumbnailCache, PaintsTheStepsBoxesOverItsThumbnail)
{
    const QRgb box = MarkStyle().redaction.toColor().rgb();
    const QRgb white = QColor(Qt::white).rgb();
    for (const bool apart : {false, true}) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(apart ? "made apart" : "read at once");
            SCOPED_TRACE(ratio);
            auto reads = std::make_shared<std::atomic<int>>(0);
            const auto read = [reads] {
                ++*reads;
                QImage full(1600, 800, QImage::Format_RGB32);
                full.fill(Qt::white);
                return std::optional<QImage>(full);
            };
            QObject context;
            ThumbnailCache cache([read](const Step &) { return read(); }, QSize(260, 84), ratio);
            if (apart)
                cache.makeLargeApart([read](const Step &) -> PictureQueue::Job { return read; },
                                     [](const QString &, bool) {}, &context);
            Step step = stepWithPicture("step-a.png");
            step.redactions = {Redaction(QUuid::createUuid(), NormRect{0.5, 0.25, 0.4, 0.5})};
            if (apart) {
                EXPECT_FALSE(cache.thumbnail(step));
                ASSERT_TRUE(QTest::qWaitFor([&] { return !cache.isPending(step); }, 10000));
            }
            const std::optional<QImage> shown = cache.thumbnail(step);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->devicePixelRatio(), ratio);
            EXPECT_EQ(shown->deviceIndependentSize().toSize(), QSize(168, 84));
            const auto colourAt = [](const QImage &image, double x, double y) {
                return image.pixel(int(x * image.width()), int(y * image.height()));
            };
            EXPECT_EQ(colourAt(*shown, 0.7, 0.5), box);
            // The box's corners, where it covers parts of pixels.
            EXPECT_EQ(colourAt(*shown, 0.5, 0.25), box);
            EXPECT_EQ(colourAt(*shown, 0.899, 0.749), box);
            EXPECT_EQ(colourAt(*shown, 0.2, 0.5), white);
            EXPECT_EQ(colourAt(*shown, 0.95, 0.5), white);

            step.redactions.clear();
            EXPECT_EQ(colourAt(*cache.thumbnail(step), 0.7, 0.5), white);
            EXPECT_EQ(*reads, 1);
            EXPECT_EQ(cache.bytes(), shown->sizeInBytes());
        }
    }
}

} // namespace
} // namespace tavelrow
