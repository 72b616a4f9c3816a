#include "FakeTransport.h"
#include "FeedFixtures.h"
#include "MoreAppsKit/MoreAppsList.h"
#include "MoreAppsKit/MoreAppsNetwork.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace MoreAppsKit;
using namespace fixtures;

namespace {

QStringList ids(const QList<MoreAppsEntry> &apps)
{
    QStringList out;
    for (const MoreAppsEntry &a : apps)
        out << a.id;
    return out;
}

MoreAppsEntry withBundle(MoreAppsEntry e, const QString &bundleId)
{
    e.bundleId = bundleId;
    return e;
}

// Host itself, one application on the maker's site, one in the App Store,
// one in the outside store.
const MoreAppsFeed mixedFeed = feedOf({
    withBundle(entry("host"), "org.example.Host"),
    entry("site-app", makerUrl("/mac/site-app")),
    entry("store-app", storeUrl("/app/store-app/id1")),
    entry("shop-app", outsideUrl("maker", "/l/shop-app")),
});

struct List : ::testing::Test {
    QTemporaryDir root;
    double now = 800000000;
    FakeTransport fake;
    std::optional<QByteArray> shipped;
    MoreAppsMemo memo;

    MoreAppsLoader loader() const
    {
        return MoreAppsLoader(QUrl("https://" + MoreAppsHosts::makerHost() + "/mac/more-apps.json"),
                              root.path() + "/MoreApps", [this] { return shipped; },
                              [this] { return now; }, fake.transport());
    }

    void cache(const MoreAppsFeed &feed) const
    {
        QDir().mkpath(root.path() + "/MoreApps");
        QFile file(root.path() + "/MoreApps/more-apps.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toJson(feed));
    }

    void removeCache() const { QFile::remove(root.path() + "/MoreApps/more-apps.json"); }

    static MoreAppsConfig config(bool isDirect = true, std::optional<QString> bundleID = std::nullopt,
                                 bool allowsNetwork = true)
    {
        return MoreAppsConfig("host", std::nullopt, isDirect, std::move(bundleID), allowsNetwork);
    }
};

void finish(QFuture<void> f)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isFinished(); }, 5000));
}

} // namespace

TEST(MoreAppsConfig, SourceTagDefaultsToTheHostsId)
{
    EXPECT_EQ(MoreAppsConfig("tavelrow", std::nullopt, true, std::nullopt, true).utmSource, "tavelrow");
    EXPECT_EQ(MoreAppsConfig("tavelrow", QString("tavelrow-linux"), true, std::nullopt, true).utmSource,
              "tavelrow-linux");
}

TEST_F(List, FiltersTheFeedForTheHost)
{
    MoreAppsEntry shouting = entry("loud", "https://" + MoreAppsHosts::appStoreHost().toUpper() + "/app/x");
    const MoreAppsFeed feed = feedOf(mixedFeed.apps + QList{withBundle(entry("renamed-host"), "org.example.Host"), shouting});
    struct Case {
        const char *what;
        MoreAppsConfig config;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"App Store build", config(false), {"store-app", "loud"}},
        {"direct build", config(true), {"site-app", "store-app", "shop-app", "renamed-host", "loud"}},
        {"direct build with its application id", config(true, QString("org.example.Host")),
         {"site-app", "store-app", "shop-app", "loud"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MoreAppsList list(c.config, loader(), false, memo);
        EXPECT_EQ(ids(list.visibleApps(feed.apps)), c.expected);
    }
}

TEST_F(List, NotifiesOnlyRealChanges)
{
    MoreAppsList list(config(), loader(), false, memo);
    QSignalSpy apps(&list, &MoreAppsList::appsChanged);
    QSignalSpy source(&list, &MoreAppsList::sourceChanged);

    list.apply(mixedFeed, MoreAppsSource::cache);
    EXPECT_EQ(apps.count(), 1);
    EXPECT_EQ(source.count(), 1);

    list.apply(mixedFeed, MoreAppsSource::cache);
    list.apply(mixedFeed, MoreAppsSource::network);
    EXPECT_EQ(apps.count(), 1);
    EXPECT_EQ(source.count(), 2);

    // A change that the filter hides is no change either.
    MoreAppsFeed hostRenamed = mixedFeed;
    hostRenamed.apps[0].name = "Renamed";
    list.apply(hostRenamed, MoreAppsSource::network);
    EXPECT_EQ(apps.count(), 1);

    list.apply(feedOf({entry("other")}), MoreAppsSource::network);
    EXPECT_EQ(apps.count(), 2);
    EXPECT_EQ(ids(list.apps()), QStringList{"other"});
}

TEST_F(List, FillsAtOnceFromTheCacheThenTheShippedCopy)
{
    shipped = toJson(feedOf({entry("shipped")}));
    {
        MoreAppsList list(config(), loader(), false, memo);
        EXPECT_EQ(ids(list.apps()), QStringList{"shipped"});
        EXPECT_EQ(list.source(), MoreAppsSource::bundled);
    }
    cache(mixedFeed);
    MoreAppsList list(config(), loader(), false, memo);
    EXPECT_EQ(ids(list.apps()), (QStringList{"site-app", "store-app", "shop-app"}));
    EXPECT_EQ(list.source(), MoreAppsSource::cache);
    EXPECT_FALSE(memo.value().has_value());
    EXPECT_EQ(fake.count(), 0);
}

TEST_F(List, WithoutLocalCopyStaysEmpty)
{
    MoreAppsList list(config(), loader(), true, memo);
    EXPECT_TRUE(list.apps().isEmpty());
    EXPECT_EQ(list.source(), MoreAppsSource::none);
    EXPECT_FALSE(memo.value().has_value());
}

TEST_F(List, MemoSparesLaterListsTheFiles)
{
    cache(mixedFeed);
    MoreAppsList first(config(true), loader(), true, memo);
    ASSERT_TRUE(memo.value().has_value());
    EXPECT_EQ(*memo.value(), std::pair(mixedFeed, MoreAppsSource::cache));

    removeCache();
    // The memo holds the whole feed, so a list with another filter shares it.
    MoreAppsList second(config(false), loader(), true, memo);
    EXPECT_EQ(ids(second.apps()), QStringList{"store-app"});
    EXPECT_EQ(second.source(), MoreAppsSource::cache);

    MoreAppsList unmemoised(config(true), loader(), false, memo);
    EXPECT_EQ(unmemoised.source(), MoreAppsSource::none);
}

TEST_F(List, RefreshShowsANewFeedAndRemembersItAsTheCache)
{
    cache(feedOf({entry("old")}));
    MoreAppsList list(config(), loader(), false, memo);
    QSignalSpy apps(&list, &MoreAppsList::appsChanged);

    fake.answer(200, toJson(mixedFeed));
    finish(list.refresh());
    EXPECT_EQ(fake.count(), 1);
    EXPECT_EQ(ids(list.apps()), (QStringList{"site-app", "store-app", "shop-app"}));
    EXPECT_EQ(list.source(), MoreAppsSource::network);
    EXPECT_EQ(apps.count(), 1);
    ASSERT_TRUE(memo.value().has_value());
    EXPECT_EQ(*memo.value(), std::pair(mixedFeed, MoreAppsSource::cache));

    MoreAppsList later(config(), loader(), true, memo);
    EXPECT_EQ(later.source(), MoreAppsSource::cache);
    EXPECT_EQ(later.apps(), list.apps());
}

TEST_F(List, RefreshThatBringsNothingChangesNothing)
{
    cache(mixedFeed);
    MoreAppsList offline(config(true, std::nullopt, false), loader(), false, memo);
    finish(offline.refresh());
    EXPECT_EQ(fake.count(), 0);
    EXPECT_EQ(offline.source(), MoreAppsSource::cache);

    MoreAppsList list(config(), loader(), false, memo);
    QSignalSpy apps(&list, &MoreAppsList::appsChanged);
    QSignalSpy source(&list, &MoreAppsList::sourceChanged);
    fake.fail();
    finish(list.refresh());
    fake.answer(200, toJson(feedOf({entry("new")})));
    finish(list.refresh()); // not due: the failed attempt was today's check
    EXPECT_EQ(fake.count(), 1);
    EXPECT_EQ(apps.count(), 0);
    EXPECT_EQ(source.count(), 0);
    EXPECT_EQ(list.source(), MoreAppsSource::cache);
    EXPECT_FALSE(memo.value().has_value());
}

TEST_F(List, ADownloadOutlivingItsListStillReachesTheMemo)
{
    fake.state->hold = true;
    fake.answer(200, toJson(mixedFeed));
    auto *list = new MoreAppsList(config(), loader(), false, memo);
    QFuture<void> pending = list->refresh();
    delete list;
    fake.release();
    finish(pending);
    ASSERT_TRUE(memo.value().has_value());
    EXPECT_EQ(memo.value()->first, mixedFeed);
}

TEST(MoreAppsNetwork, SandboxMustBeGivenTheNetwork)
{
    const std::vector<std::pair<std::optional<QByteArray>, bool>> cases{
        {std::nullopt, true},
        {QByteArray("[Application]\nname=org.example.Host\n\n[Context]\nshared=network;ipc;\n"), true},
        {QByteArray("[Context]\nshared = ipc ; network\n"), true},
        {QByteArray("[Context]\nshared=ipc;\nsockets=x11;\n"), false},
        {QByteArray("[Context]\nsockets=network;\n"), false},
        {QByteArray("[Other]\nshared=network;\n[Context]\nshared=ipc;\n"), false},
        {QByteArray(""), false},
    };
    for (const auto &[info, allowed] : cases)
        EXPECT_EQ(MoreAppsNetwork::isAllowedFor(info), allowed)
            << (info ? info->toStdString() : "not sandboxed");
    EXPECT_EQ(MoreAppsNetwork::isAllowed(), MoreAppsNetwork::isAllowed());
}
