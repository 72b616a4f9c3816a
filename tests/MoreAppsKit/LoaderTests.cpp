#include "FakeTransport.h"
#include "FeedFixtures.h"
#include "MoreAppsKit/MoreAppsLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/Fifo.h"

using namespace MoreAppsKit;
using namespace fixtures;

namespace {

const QByteArray feedBytes = toJson(feedOf({entry("one"), entry("two", storeUrl())}));
const QByteArray otherFeedBytes = toJson(feedOf({entry("three")}));
const QByteArray shippedBytes = toJson(feedOf({entry("shipped")}));

struct Loader : ::testing::Test {
    QTemporaryDir root;
    double now = 800000000;
    FakeTransport fake;
    std::optional<QByteArray> shipped = shippedBytes;

    MoreAppsLoader loader() const
    {
        return MoreAppsLoader(QUrl("https://" + MoreAppsHosts::makerHost() + "/mac/more-apps.json"),
                              root.path() + "/org.example.Host/MoreApps",
                              [this] { return shipped; }, [this] { return now; },
                              fake.transport());
    }

    std::optional<MoreAppsFeed> refresh() const
    {
        QFuture<std::optional<MoreAppsFeed>> f = loader().refresh();
        EXPECT_TRUE(f.isFinished());
        return f.result();
    }

    QByteArray read(const QString &name) const
    {
        QFile file(loader().cacheDirectory + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(loader().cacheDirectory);
        QFile file(loader().cacheDirectory + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::optional<MoreAppsLoader::Meta> meta() const { return loader().readMeta(); }

    void cacheWithValidators(double checkedAt)
    {
        write("more-apps.json", feedBytes);
        loader().writeMeta({QString("\"v1\""), QString("Mon, 01 Jan 2024 00:00:00 GMT"), checkedAt});
    }
};

HeaderList validators(const QByteArray &etag, const QByteArray &modified)
{
    return {{"ETag", etag}, {"Last-Modified", modified}};
}

} // namespace

TEST_F(Loader, FirstDownloadIsUnconditionalAndFillsTheCache)
{
    fake.answer(200, feedBytes, validators("\"v2\"", "Tue, 02 Jan 2024 00:00:00 GMT"));
    EXPECT_EQ(refresh(), MoreAppsValidator::decode(feedBytes));

    ASSERT_EQ(fake.count(), 1);
    const HttpRequest &request = fake.last();
    EXPECT_EQ(request.url, loader().feedURL);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.timeoutMs, 5000);
    EXPECT_TRUE(request.header("If-None-Match").isEmpty());
    EXPECT_TRUE(request.header("If-Modified-Since").isEmpty());

    EXPECT_EQ(read("more-apps.json"), feedBytes);
    EXPECT_EQ(meta(), (MoreAppsLoader::Meta{QString("\"v2\""), QString("Tue, 02 Jan 2024 00:00:00 GMT"), now}));
}

TEST_F(Loader, DownloadsAtMostOnceADay)
{
    struct Case {
        double checkedAgo;
        bool requests;
    };
    const std::vector<Case> cases{
        {86400, true}, {86399, false}, {0, false}, {-60, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checkedAgo);
        cacheWithValidators(now - c.checkedAgo);
        const QByteArray metaBefore = read("more-apps.meta.json");
        const int before = fake.count();
        fake.answer(304, {});
        EXPECT_EQ(loader().isDue(), c.requests);
        EXPECT_EQ(refresh(), std::nullopt);
        EXPECT_EQ(fake.count() - before, c.requests ? 1 : 0);
        if (!c.requests) {
            EXPECT_EQ(read("more-apps.meta.json"), metaBefore);
        }
    }

    // A second refresh right after any attempt makes no request.
    QDir(loader().cacheDirectory).removeRecursively();
    fake.fail();
    EXPECT_EQ(refresh(), std::nullopt);
    EXPECT_EQ(refresh(), std::nullopt);
    now += 3600;
    EXPECT_EQ(refresh(), std::nullopt);
    EXPECT_EQ(fake.count(), 3);
}

TEST_F(Loader, NotModifiedKeepsCacheAndValidatorsButStampsTheAttempt)
{
    cacheWithValidators(now - 90000);
    fake.answer(304, {}, validators("\"v9\"", "Wed, 03 Jan 2024 00:00:00 GMT"));
    EXPECT_EQ(refresh(), std::nullopt);

    EXPECT_EQ(fake.last().header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(fake.last().header("If-Modified-Since"), "Mon, 01 Jan 2024 00:00:00 GMT");
    EXPECT_EQ(read("more-apps.json"), feedBytes);
    EXPECT_EQ(meta(), (MoreAppsLoader::Meta{QString("\"v1\""), QString("Mon, 01 Jan 2024 00:00:00 GMT"), now}));
}

TEST_F(Loader, ADamagedCacheMakesTheRequestUnconditional)
{
    cacheWithValidators(now - 90000);
    write("more-apps.json", "{ damaged");
    fake.answer(200, otherFeedBytes);
    EXPECT_EQ(refresh(), MoreAppsValidator::decode(otherFeedBytes));
    EXPECT_TRUE(fake.last().header("If-None-Match").isEmpty());
    EXPECT_TRUE(fake.last().header("If-Modified-Since").isEmpty());
    // No validators in the answer: the stored ones are cleared with the body.
    EXPECT_EQ(read("more-apps.json"), otherFeedBytes);
    EXPECT_EQ(meta(), (MoreAppsLoader::Meta{std::nullopt, std::nullopt, now}));
}

TEST_F(Loader, SendsOnlyStoredValidatorsThatAreUsableHeaderValues)
{
    // The metadata file is only ever written with checked values; one edited
    // by hand must not put a line break or other bytes into the request.
    write("more-apps.json", feedBytes);
    loader().writeMeta({QString("\"v1\"\r\nX-Injected: 1"), QString("Mon, 01 Jan 2024 caf\u00e9"), now - 90000});
    fake.answer(304, {});
    EXPECT_EQ(refresh(), std::nullopt);
    ASSERT_EQ(fake.count(), 1);
    EXPECT_TRUE(fake.last().header("If-None-Match").isEmpty());
    EXPECT_TRUE(fake.last().header("If-Modified-Since").isEmpty());
    EXPECT_TRUE(fake.last().header("X-Injected").isEmpty());
}

TEST_F(Loader, UnusableAnswersChangeNothingButTheStamp)
{
    const QUrl feedURL = loader().feedURL;
    struct Case {
        const char *what;
        std::function<void(FakeTransport &)> answer;
    };
    const std::vector<Case> cases{
        {"transport failure", [](FakeTransport &f) { f.fail(); }},
        {"server error", [](FakeTransport &f) { f.answer(500, feedBytes); }},
        {"other success status", [](FakeTransport &f) { f.answer(203, feedBytes); }},
        {"feed that breaks a rule", [](FakeTransport &f) {
             MoreAppsFeed broken = feedOf({entry("one")});
             broken.apps[0].tint = "Blue";
             f.answer(200, toJson(broken), validators("\"v3\"", "x"));
         }},
        {"oversized body", [](FakeTransport &f) {
             f.answer(200, feedBytes + QByteArray(MoreAppsValidator::maxBytes, ' '));
         }},
        {"answer from another host", [&](FakeTransport &f) {
             f.answer(200, otherFeedBytes, {}, QUrl("https://elsewhere.test/mac/more-apps.json"));
         }},
        {"answer over plain http", [&](FakeTransport &f) {
             QUrl http = feedURL;
             http.setScheme("http");
             f.answer(200, otherFeedBytes, {}, http);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        now += 86400;
        cacheWithValidators(now - 86400);
        c.answer(fake);
        EXPECT_EQ(refresh(), std::nullopt);
        EXPECT_EQ(read("more-apps.json"), feedBytes);
        EXPECT_EQ(meta(), (MoreAppsLoader::Meta{QString("\"v1\""), QString("Mon, 01 Jan 2024 00:00:00 GMT"), now}));
    }

    // The feed's own host in another case is the same host.
    now += 86400;
    QUrl upper = feedURL;
    upper.setHost(feedURL.host().toUpper());
    fake.answer(200, otherFeedBytes, {}, upper);
    EXPECT_EQ(refresh(), MoreAppsValidator::decode(otherFeedBytes));
}

TEST_F(Loader, KeepsOnlyPrintableValidators)
{
    struct Case {
        QByteArray value;
        std::optional<QString> stored;
    };
    const std::vector<Case> cases{
        {"\"abc\"", QString("\"abc\"")},
        {QByteArray(200, 'e'), QString(200, 'e')},
        {QByteArray(201, 'e'), std::nullopt},
        {"", std::nullopt},
        {"caf\xc3\xa9", std::nullopt},
        {"a\tb", std::nullopt},
    };
    for (const Case &c : cases) {
        const HttpResponse response{{}, 200, {{"etag", c.value}}};
        EXPECT_EQ(MoreAppsLoader::headerValue(response, "ETag"), c.stored) << c.value.toStdString();
    }
    EXPECT_EQ(MoreAppsLoader::headerValue(HttpResponse{{}, 200, {}}, "ETag"), std::nullopt);
}

TEST_F(Loader, ReturnsTheFeedEvenWhenTheCacheCannotBeWritten)
{
    // A file where the cache folder should be.
    QFile blocker(root.path() + "/org.example.Host");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fake.answer(200, feedBytes, validators("\"v2\"", "x"));
    EXPECT_EQ(refresh(), MoreAppsValidator::decode(feedBytes));
    EXPECT_FALSE(loader().readCache());
}

TEST_F(Loader, LocalCopiesInOrder)
{
    EXPECT_EQ(loader().loadLocal(), std::pair(std::optional(MoreAppsValidator::decode(shippedBytes)), MoreAppsSource::bundled));

    write("more-apps.json", feedBytes);
    EXPECT_EQ(loader().loadLocal(), std::pair(std::optional(MoreAppsValidator::decode(feedBytes)), MoreAppsSource::cache));

    write("more-apps.json", "[]");
    EXPECT_EQ(loader().loadLocal().second, MoreAppsSource::bundled);

    shipped = toJson(MoreAppsFeed{2, {entry("x")}});
    EXPECT_EQ(loader().loadLocal(), std::pair(std::optional<MoreAppsFeed>(), MoreAppsSource::none));
    shipped.reset();
    EXPECT_EQ(loader().loadLocal().second, MoreAppsSource::none);
    EXPECT_EQ(fake.count(), 0);
}

// Cache files that are pipes or devices count as missing or damaged; the
// list never waits on them.
TEST_F(Loader, CacheFilesThatAreNotRegularFilesCountAsMissing)
{
    QDir().mkpath(loader().cacheDirectory);
    const QString feed = loader().cacheDirectory + "/more-apps.json";
    const QString meta = loader().cacheDirectory + "/more-apps.meta.json";
    ASSERT_TRUE(testsupport::makeFifo(feed));
    ASSERT_TRUE(testsupport::makeFifo(meta));

    std::optional<MoreAppsFeed> cached = MoreAppsValidator::decode(feedBytes);
    std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> local;
    std::optional<MoreAppsLoader::Meta> readMeta = MoreAppsLoader::Meta{};
    bool due = false;
    EXPECT_TRUE(testsupport::returnsWithoutWaitingOn(feed, [&] { cached = loader().readCache(); }));
    EXPECT_TRUE(testsupport::returnsWithoutWaitingOn(feed, [&] { local = loader().loadLocal(); }));
    EXPECT_TRUE(
        testsupport::returnsWithoutWaitingOn(meta, [&] { readMeta = loader().readMeta(); }));
    EXPECT_TRUE(testsupport::returnsWithoutWaitingOn(meta, [&] { due = loader().isDue(); }));
    EXPECT_EQ(cached, std::nullopt);
    EXPECT_EQ(local.second, MoreAppsSource::bundled);
    EXPECT_EQ(readMeta, std::nullopt);
    EXPECT_TRUE(due);

    for (const QString &file : {feed, meta}) {
        QFile::remove(file);
        ASSERT_TRUE(QFile::link("/dev/zero", file));
    }
    EXPECT_EQ(loader().readCache(), std::nullopt);
    EXPECT_EQ(loader().readMeta(), std::nullopt);
    EXPECT_TRUE(loader().isDue());
}

TEST_F(Loader, MetadataFileForm)
{
    EXPECT_EQ(MoreAppsLoader::encodeMeta({QString("\"a/b\""), QString("Mon"), 12.5}),
              QByteArray(R"({"etag":"\"a\/b\"","lastModified":"Mon","checkedAt":12.5})"));
    EXPECT_EQ(MoreAppsLoader::encodeMeta({}), QByteArray("{}"));
    EXPECT_EQ(MoreAppsLoader::encodeMeta({std::nullopt, std::nullopt, std::nan("")}), std::nullopt);

    const MoreAppsLoader::Meta full{QString("\"x\""), QString("Mon"), 760000000.123456};
    EXPECT_EQ(MoreAppsLoader::decodeMeta(*MoreAppsLoader::encodeMeta(full)), full);
    EXPECT_EQ(MoreAppsLoader::decodeMeta(R"({"checkedAt":"yesterday"})"), std::nullopt);
    EXPECT_EQ(MoreAppsLoader::decodeMeta("garbage"), std::nullopt);

    // Unreadable metadata counts as never checked.
    write("more-apps.meta.json", R"({"checkedAt":"yesterday"})");
    EXPECT_TRUE(loader().isDue());
}

TEST(MoreAppsLoaderDefaults, FeedAddressAndCacheFolder)
{
    EXPECT_EQ(MoreAppsLoader::defaultFeedURL(),
              QUrl("https://" + MoreAppsHosts::makerHost() + "/mac/more-apps.json"));
    EXPECT_TRUE(MoreAppsLoader::defaultCacheDirectory("org.example.Host").endsWith("/org.example.Host/MoreApps"));
    EXPECT_TRUE(MoreAppsLoader::defaultCacheDirectory("").endsWith("/MoreAppsKit/MoreApps"));
}
