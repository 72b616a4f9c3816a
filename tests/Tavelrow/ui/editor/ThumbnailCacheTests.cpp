#include "Tavelrow/ui/editor/ThumbnailCache.h"

#include "TavelrowKit/Step.h"

#include <QImage>
#include <gtest/gtest.h>

namespace tavelrow {
namespace {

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

} // namespace
} // namespace tavelrow
