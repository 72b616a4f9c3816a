#include "ExportFixture.h"
#include "TavelrowKit/ExportPictures.h"
#include "TavelrowKit/Imaging.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

using namespace tavelrow;
using exportfixture::picture;

namespace {

// Twelve steps: pictures of different widths, a typing step, a click whose
// picture is missing, a step with a box.
Recording mixedRecording()
{
    Recording recording(QUuid::createUuid(), QStringLiteral("Mixed"), Date::now());
    for (int i = 0; i < 12; ++i) {
        const StepKind kind = i == 3 ? StepKind::typing : StepKind::click;
        const std::optional<QString> image =
            i == 3 ? std::nullopt : std::optional(QStringLiteral("p%1.png").arg(i == 7 ? 99 : i));
        QList<Redaction> boxes;
        if (i == 5)
            boxes.append(Redaction(QUuid::createUuid(), NormRect{0.1, 0.1, 0.3, 0.3}));
        recording.steps.append(Step(QUuid::createUuid(), kind, QStringLiteral("Step %1").arg(i),
                                    QString(), image, NormPoint{0.5, 0.5}, boxes, QStringLiteral("App"),
                                    std::nullopt, std::nullopt, Date::now(), std::nullopt));
    }
    return recording;
}

// Pictures p0..p11 (p99 missing), each a little wider than the one before;
// counts how many were loaded and how many are loaded at once, and may be
// slow, so helpers run ahead of the exporter.
// Hands out the pictures decoded, or as the store does, as PNG files.
struct CountingLoader {
    std::shared_ptr<std::atomic<int>> loads = std::make_shared<std::atomic<int>>(0);
    int delayMs = 0;
    bool files = false;

    PictureLoader loader() const
    {
        return [loads = loads, delay = delayMs, files = files](const Step &step) -> std::optional<StoredPicture> {
            ++*loads;
            if (delay > 0)
                QThread::msleep(ulong(delay));
            if (!step.image || *step.image == QStringLiteral("p99.png"))
                return std::nullopt;
            const int i = step.image->mid(1).section('.', 0, 0).toInt();
            const QImage image = picture(40 + i, 30);
            if (files)
                return StoredPicture::file(*Imaging::pngData(image));
            return image;
        };
    }
};

} // namespace

TEST(ExportPictures, HandsOutWhatTheOneByOneRuleGivesInStepOrder)
{
    const Recording recording = mixedRecording();
    const CountingLoader reference;
    for (const ExportPictures::Output output : {ExportPictures::Output::png, ExportPictures::Output::picture}) {
        for (const bool files : {false, true})
        for (int window : {1, 2, 5, 64}) {
            SCOPED_TRACE(::testing::Message() << "window " << window << " output " << int(output)
                                              << (files ? " from files" : ""));
            CountingLoader counting;
            counting.delayMs = 2;
            counting.files = files;
            ExportPictures pictures(recording.steps, counting.loader(), MarkStyle{}, output, window);
            for (qsizetype i = 0; i < recording.steps.size(); ++i) {
                const ExportPictures::Prepared got = pictures.take(i);
                // Never more loaded than taken plus the window.
                EXPECT_LE(*counting.loads, int(i) + 1 + window) << "step " << i;
                const std::optional<QImage> want =
                    ExportImages::image(recording.steps[i], reference.loader(), MarkStyle{});
                if (!want) {
                    EXPECT_FALSE(got.png || got.picture) << "step " << i;
                    EXPECT_EQ(got.width, 0);
                    continue;
                }
                EXPECT_EQ(got.width, want->width()) << "step " << i;
                const std::optional<QImage> image = output == ExportPictures::Output::png
                    ? (got.png ? Imaging::imageFromData(*got.png) : std::nullopt)
                    : got.picture;
                ASSERT_TRUE(image) << "step " << i;
                EXPECT_EQ(image->convertToFormat(QImage::Format_RGB32),
                          want->convertToFormat(QImage::Format_RGB32))
                    << "step " << i;
            }
            // The typing step's loader is never called.
            EXPECT_EQ(*counting.loads, int(recording.steps.size()) - 1);
        }
    }
}

TEST(ExportPictures, AnExportEndedEarlyLeavesNoLoaderRunning)
{
    const Recording recording = mixedRecording();
    CountingLoader counting;
    counting.delayMs = 5;
    {
        ExportPictures pictures(recording.steps, counting.loader(), MarkStyle{},
                                ExportPictures::Output::png, 4);
        pictures.take(0);
        // Leaving here is what a failed write does.
    }
    const int loadsAtEnd = *counting.loads;
    QThread::msleep(30);
    EXPECT_EQ(*counting.loads, loadsAtEnd);
    EXPECT_LE(loadsAtEnd, 1 + 4);
}

// Qt's painter spreads big fills over the global thread pool and waits for
// them when it paints on a thread outside the pool, as the exporter's own
// thread does whenever it makes a picture itself (here: one no helper may
// have started yet, past the window). Helpers holding every pool thread
// while they wait for room in the window would stall that paint for good.
TEST(ExportPictures, PaintingOnTheExportersThreadNeverWaitsForIdleHelpers)
{
    Recording recording(QUuid::createUuid(), QStringLiteral("Big"), Date::now());
    const QList<Redaction> box = {Redaction(QUuid::createUuid(), NormRect{0.05, 0.05, 0.9, 0.9})};
    for (int i = 0; i < 60; ++i)
        recording.steps.append(Step(QUuid::createUuid(), StepKind::click, QStringLiteral("Step"),
                                    QString(), QStringLiteral("big.png"), NormPoint{0.5, 0.5}, box,
                                    QStringLiteral("App"), std::nullopt, std::nullopt, Date::now(),
                                    std::nullopt));
    const QImage big = picture(1600, 1000);
    const PictureLoader loader = [big](const Step &) -> std::optional<QImage> { return big; };
    const int window = std::max(2, QThreadPool::globalInstance()->maxThreadCount());
    for (const ExportPictures::Output output : {ExportPictures::Output::picture, ExportPictures::Output::png}) {
        ExportPictures pictures(recording.steps, loader, MarkStyle{}, output, window);
        ASSERT_GT(pictures.take(0).width, 0);
        QThread::msleep(50); // helpers fill the window
        for (qsizetype i = window + 3; i < recording.steps.size(); ++i)
            ASSERT_GT(pictures.take(i).width, 0) << i;
    }
}

// However wide the window, pictures being made and waiting to be taken stay
// within the memory allowed: here room for two pictures beside the one the
// exporter holds. Steps whose picture is missing (the first one here) take
// no room and tell nothing about what a picture takes; pictures load slowly,
// so helpers started meanwhile would all be loading at once.
TEST(ExportPictures, PicturesHeldAtOnceStayWithinTheMemoryAllowed)
{
    for (const bool someMissing : {false, true}) {
        SCOPED_TRACE(someMissing ? "every other picture missing" : "every picture there");
        Recording recording(QUuid::createUuid(), QStringLiteral("Many"), Date::now());
        for (int i = 0; i < 24; ++i)
            recording.steps.append(Step(QUuid::createUuid(), StepKind::click, QStringLiteral("Step"),
                                        QString(),
                                        someMissing && i % 2 == 0 ? QStringLiteral("p99.png")
                                                                  : QStringLiteral("p9.png"),
                                        NormPoint{0.5, 0.5}, {}, QStringLiteral("App"), std::nullopt,
                                        std::nullopt, Date::now(), std::nullopt));
        const QImage image = picture(49, 30);
        const auto found = std::make_shared<std::atomic<int>>(0);
        const PictureLoader loader = [found, image](const Step &step) -> std::optional<StoredPicture> {
            if (*step.image == QStringLiteral("p99.png"))
                return std::nullopt;
            ++*found; // counted as the load starts
            QThread::msleep(20);
            return image;
        };
        ExportPictures pictures(recording.steps, loader, MarkStyle{}, ExportPictures::Output::picture, 64,
                                image.sizeInBytes() * 5 / 2);
        int taken = 0;
        for (qsizetype i = 0; i < recording.steps.size(); ++i) {
            if (pictures.take(i).width > 0)
                ++taken;
            QThread::msleep(3); // helpers run ahead as far as they may
            EXPECT_LE(*found, taken + 2) << "after step " << i;
        }
        EXPECT_EQ(taken, someMissing ? 12 : 24);
    }
}

// A step skipped while a helper is still making its picture is dropped once
// made: it holds no memory and no room in the budget for the rest of the
// export, so helpers go on preparing the steps after it.
TEST(ExportPictures, AStepSkippedWhileBeingMadeFreesItsRoom)
{
    Recording recording(QUuid::createUuid(), QStringLiteral("Skips"), Date::now());
    for (int i = 0; i < 10; ++i)
        recording.steps.append(Step(QUuid::createUuid(), StepKind::click, QString::number(i),
                                    QString(), QStringLiteral("p.png"), NormPoint{0.5, 0.5}, {},
                                    QStringLiteral("App"), std::nullopt, std::nullopt, Date::now(),
                                    std::nullopt));
    const QImage image = picture(49, 30);
    QThread *const exporter = QThread::currentThread();
    struct Loads {
        std::mutex mutex;
        QList<int> byHelpers;
    };
    const auto loads = std::make_shared<Loads>();
    const PictureLoader loader = [=](const Step &step) -> std::optional<StoredPicture> {
        {
            std::lock_guard lock(loads->mutex);
            if (QThread::currentThread() != exporter)
                loads->byHelpers.append(step.caption.toInt());
        }
        // Step 2 is slow: still being made when the exporter skips it.
        QThread::msleep(step.caption == QStringLiteral("1") ? 400 : 30);
        return image;
    };
    const auto waitFor = [&](const std::function<bool(const Loads &)> &done) {
        for (int waited = 0; waited < 3000; waited += 5) {
            {
                std::lock_guard lock(loads->mutex);
                if (done(*loads))
                    return true;
            }
            QThread::msleep(5);
        }
        return false;
    };

    // Room for one picture made or waiting beside the one the exporter holds.
    ExportPictures pictures(recording.steps, loader, MarkStyle{}, ExportPictures::Output::picture,
                            64, image.sizeInBytes() * 3 / 2);
    ASSERT_GT(pictures.take(0).width, 0);
    ASSERT_TRUE(waitFor([](const Loads &l) { return l.byHelpers.contains(1); }))
        << "no helper started step 2";
    ASSERT_GT(pictures.take(5).width, 0);
    EXPECT_TRUE(waitFor([](const Loads &l) {
        return std::any_of(l.byHelpers.begin(), l.byHelpers.end(), [](int i) { return i > 5; });
    })) << "helpers stopped after the skipped step";
    for (qsizetype i = 6; i < recording.steps.size(); ++i)
        ASSERT_GT(pictures.take(i).width, 0) << i;
}
