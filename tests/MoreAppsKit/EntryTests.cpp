#include "FeedFixtures.h"
#include "MoreAppsKit/MoreAppsLoader.h"

#include <gtest/gtest.h>

using namespace MoreAppsKit;
using namespace fixtures;

TEST(MoreAppsEntry, LinkTagsOnlyMakerSitePagesWithAValidTag)
{
    const QString tags = "?utm_source=tavelrow&utm_medium=mac-app&utm_campaign=more-apps";
    const QString wwwMaker = "https://www." + MoreAppsHosts::makerHost() + "/mac/app";
    struct Case {
        QString url, tag, expected;
    };
    const std::vector<Case> cases{
        {makerUrl(), "tavelrow", makerUrl() + tags},
        {wwwMaker, "tavelrow", wwwMaker + tags},
        {makerUrl(), "Tavelrow", makerUrl()},
        {makerUrl(), "", makerUrl()},
        {makerUrl(), "-x", makerUrl()},
        {storeUrl(), "tavelrow", storeUrl()},
        {outsideUrl(), "tavelrow", outsideUrl()},
        // An existing query is replaced, not added to.
        {makerUrl("/mac/app?ref=old"), "tavelrow", makerUrl() + tags},
    };
    for (const Case &c : cases) {
        MoreAppsEntry e = entry("one", c.url);
        EXPECT_EQ(e.link(c.tag), QUrl(c.expected)) << c.url.toStdString() << " / " << c.tag.toStdString();
    }
    EXPECT_EQ(entry("one", "https://bad host/").link("tavelrow"), std::nullopt);
}

TEST(MoreAppsEntry, TellsWhereItsLinkGoes)
{
    struct Case {
        QString url;
        bool appStore, makerSite;
    };
    const std::vector<Case> cases{
        {storeUrl(), true, false},
        {"https://" + MoreAppsHosts::appStoreHost().toUpper() + "/app/x", true, false},
        {makerUrl(), false, true},
        {"https://www." + MoreAppsHosts::makerHost() + "/x", false, true},
        {"https://shop." + MoreAppsHosts::makerHost() + "/x", false, false},
        {outsideUrl(), false, false},
        {"not a url at all", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(entry("one", c.url).isAppStore(), c.appStore) << c.url.toStdString();
        EXPECT_EQ(entry("one", c.url).isMakerSite(), c.makerSite) << c.url.toStdString();
    }
}

TEST(MoreAppsEntry, TextsByLanguageFallBackToTheBaseTexts)
{
    MoreAppsEntry e = entry("one");
    e.localized = QMap<QString, MoreAppsEntry::Localized>{
        {"es", {QString("Uno"), std::nullopt}},
        {"fr", {std::nullopt, QString("Fait une chose.")}},
    };
    EXPECT_EQ(e.nameIn("es"), "Uno");
    EXPECT_EQ(e.detailIn("es"), e.detail);
    EXPECT_EQ(e.nameIn("fr"), e.name);
    EXPECT_EQ(e.detailIn("fr"), "Fait une chose.");
    EXPECT_EQ(e.nameIn("de"), e.name);
    EXPECT_EQ(e.nameIn("ES"), e.name);
    EXPECT_EQ(entry("two").nameIn("es"), "App two");
}

TEST(MoreAppsEntry, ShippedFeedCopyIsValid)
{
    const std::optional<QByteArray> bytes = MoreAppsLoader::bundledFeed();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(errorOf(*bytes), std::nullopt);
    const MoreAppsFeed feed = MoreAppsValidator::decode(*bytes);
    EXPECT_GE(feed.apps.size(), 3);
}
