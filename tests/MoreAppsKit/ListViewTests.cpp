#include "FakeTransport.h"
#include "FeedFixtures.h"
#include "MoreAppsKit/KitResources.h"
#include "MoreAppsKit/MoreAppsListView.h"
#include "MoreAppsKit/MoreAppsRowButton.h"
#include "MoreAppsKit/MoreAppsTexts.h"
#include "MoreAppsKit/TintColor.h"

#include <QAccessible>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace MoreAppsKit;
using namespace fixtures;

namespace {

const QString tags = "?utm_source=host&utm_medium=mac-app&utm_campaign=more-apps";

struct View : ::testing::Test {
    QTemporaryDir root;
    FakeTransport fake;
    std::optional<QByteArray> shipped;
    MoreAppsMemo memo;
    QList<QUrl> opened;

    void SetUp() override
    {
        if (kitBundle().language() != "en")
            GTEST_SKIP() << "host declares a language other than English";
    }

    std::unique_ptr<MoreAppsListView> view(const MoreAppsConfig &config,
                                           std::optional<MoreAppsFeed> feed)
    {
        if (feed)
            shipped = toJson(*feed);
        MoreAppsLoader loader(QUrl("https://" + MoreAppsHosts::makerHost() + "/mac/more-apps.json"),
                              root.path() + "/MoreApps", [this] { return shipped; },
                              [] { return 800000000.0; }, fake.transport());
        auto v = std::make_unique<MoreAppsListView>(new MoreAppsList(config, loader, false, memo));
        v->setUrlOpener([this](const QUrl &url) { opened << url; });
        v->resize(480, 600);
        return v;
    }

    static MoreAppsConfig config(bool isDirect, QString utmSource = "host")
    {
        return MoreAppsConfig("host", utmSource, isDirect, std::nullopt, true);
    }
};

struct Row {
    QString title, label;
    QUrl link;
    friend bool operator==(const Row &, const Row &) = default;
    friend void PrintTo(const Row &r, std::ostream *os)
    {
        *os << r.title.toStdString() << " | " << r.label.toStdString() << " | "
            << r.link.toString().toStdString();
    }
};

std::vector<Row> rowsOf(const MoreAppsListView &v)
{
    std::vector<Row> out;
    for (MoreAppsRowButton *r : v.rows())
        out.push_back({r->title(), r->accessibleName(), r->link()});
    return out;
}

const MoreAppsFeed mixedFeed = feedOf({
    entry("host"),
    entry("site-app", makerUrl("/mac/site-app")),
    entry("store-app", storeUrl("/app/store-app/id1")),
    entry("shop-app", outsideUrl("maker", "/l/shop-app")),
});

} // namespace

TEST_F(View, AppStoreBuildListsAppStoreLinksOnly)
{
    auto v = view(config(false), mixedFeed);
    v->show();
    EXPECT_EQ(rowsOf(*v), (std::vector<Row>{
                              {"App store-app", "Opens App store-app in the App Store", QUrl(storeUrl("/app/store-app/id1"))},
                          }));
    EXPECT_EQ(v->footer()->text(), "Each one opens in the App Store.");

    QTest::mouseClick(v->rows().first(), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(storeUrl("/app/store-app/id1"))});
}

TEST_F(View, DirectBuildListsEveryLinkAndTheSeeAllRow)
{
    auto v = view(config(true), mixedFeed);
    v->show();
    const QString host = MoreAppsHosts::makerHost();
    EXPECT_EQ(rowsOf(*v), (std::vector<Row>{
                              {"App site-app", "Opens App site-app on " + host, QUrl(makerUrl("/mac/site-app") + tags)},
                              {"App store-app", "Opens App store-app in the App Store", QUrl(storeUrl("/app/store-app/id1"))},
                              {"App shop-app", "Opens App shop-app in your browser", QUrl(outsideUrl("maker", "/l/shop-app"))},
                              {"See all Mac apps on " + host, "See all Mac apps on " + host, seeAllMacAppsURL("host")},
                          }));
    EXPECT_EQ(v->footer()->text(),
              "App Store apps open in the App Store; the others open on " + host + ".");

    for (MoreAppsRowButton *row : v->rows())
        QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0], QUrl(makerUrl("/mac/site-app") + tags));
    EXPECT_EQ(opened[3], seeAllMacAppsURL("host"));
}

TEST_F(View, UnusableSourceTagLeavesLinksUntagged)
{
    auto v = view(config(true, "Host"), mixedFeed);
    EXPECT_EQ(v->rows().first()->link(), QUrl(makerUrl("/mac/site-app")));
    EXPECT_TRUE(v->rows().last()->link().query().startsWith("utm_source=mac-app&"));
}

TEST_F(View, EmptyFeed)
{
    auto direct = view(config(true), std::nullopt);
    ASSERT_EQ(direct->rows().size(), 1);
    EXPECT_EQ(direct->rows().first()->link(), seeAllMacAppsURL("host"));

    auto store = view(config(false), std::nullopt);
    EXPECT_TRUE(store->rows().isEmpty());
    EXPECT_EQ(store->footer()->text(), "Each one opens in the App Store.");
}

TEST_F(View, RowIsOneLinkElementWithLabelAndHint)
{
    auto v = view(config(false), mixedFeed);
    v->show();
    MoreAppsRowButton *row = v->rows().first();
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Link);
    EXPECT_EQ(a->text(QAccessible::Name), "Opens App store-app in the App Store");
    EXPECT_EQ(a->text(QAccessible::Description), "Does one small thing well.");
    EXPECT_EQ(a->childCount(), 0);
}

TEST_F(View, FeedTextsAreShownVerbatim)
{
    MoreAppsEntry marked = entry("marked", storeUrl());
    marked.name = "<b>Bold</b> %1";
    marked.detail = "<img src=x> & <i>more</i>";
    marked.symbol = "no.such.symbol";
    marked.tint = "mint";
    auto v = view(config(false), feedOf({marked}));
    v->show();
    MoreAppsRowButton *row = v->rows().first();
    EXPECT_EQ(row->title(), "<b>Bold</b> %1");
    EXPECT_EQ(row->detail(), "<img src=x> & <i>more</i>");
    EXPECT_EQ(row->accessibleName(), "Opens <b>Bold</b> %1 in the App Store");
    EXPECT_TRUE(row->toolTip().isEmpty());
    EXPECT_EQ(row->symbolShown(), "app.fill");
    EXPECT_EQ(row->tint(), tintColor("mint"));
    EXPECT_EQ(tintColor("blue"), tintColor("chartreuse"));
    EXPECT_NE(tintColor("mint"), tintColor("blue"));
    EXPECT_FALSE(row->grab().isNull()); // paints without trouble
}

TEST_F(View, RowsFollowTheListAndShowingAsksForARefresh)
{
    fake.answer(200, toJson(feedOf({entry("fresh", storeUrl("/app/fresh/id2"))})));
    auto v = view(config(false), mixedFeed);
    ASSERT_EQ(v->rows().size(), 1);
    EXPECT_EQ(fake.count(), 0);

    v->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->list()->source() == MoreAppsSource::network; }, 5000));
    EXPECT_EQ(fake.count(), 1);
    ASSERT_EQ(v->rows().size(), 1);
    EXPECT_EQ(v->rows().first()->title(), "App fresh");
}

TEST(MoreAppsRowButton, HeightGrowsWithWrappedDetail)
{
    MoreAppsRowButton shortRow("Name", "Short.", "app.fill", Qt::blue, QUrl("https://x.test"));
    MoreAppsRowButton longRow("Name", QString("word ").repeated(24), "app.fill", Qt::blue,
                              QUrl("https://x.test"));
    EXPECT_GE(shortRow.heightForWidth(300), 40);
    EXPECT_GT(longRow.heightForWidth(300), shortRow.heightForWidth(300));
}
