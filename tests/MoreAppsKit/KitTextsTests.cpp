#include "MoreAppsKit/KitResources.h"
#include "MoreAppsKit/MoreAppsTexts.h"
#include "FeedFixtures.h"
#include "support/KitTableChecks.h"

#include <gtest/gtest.h>

using namespace MoreAppsKit;
using namespace fixtures;

TEST(MoreAppsKitResources, FindsItsOwnBundle)
{
    const KitSupport::KitBundle &bundle = kitBundle();
    EXPECT_EQ(bundle.path(), QStringLiteral(":/MoreAppsKit_MoreAppsKit.bundle"));
    EXPECT_EQ(bundle.localizedFolder("es"), bundle.path() + "/es.lproj");
    EXPECT_EQ(bundle.localizedFolder("de"), bundle.path());
}

TEST(MoreAppsKitResourcesDeathTest, StopsWhenTheBundleIsMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kitBundle().require({"/nonexistent"}),
                 "unable to find bundle named MoreAppsKit_MoreAppsKit");
}

TEST(MoreAppsKitTexts, ListTextsInBothLanguages)
{
    const QString host = MoreAppsHosts::makerHost();
    MoreAppsEntry store = entry("one", storeUrl());
    store.localized = QMap<QString, MoreAppsEntry::Localized>{{"es", {QString("Uno"), std::nullopt}}};
    const MoreAppsEntry maker = entry("two", makerUrl());
    const MoreAppsEntry outside = entry("three", outsideUrl());

    struct Case {
        QString actual, expected;
    };
    const std::vector<Case> cases{
        {MoreAppsTexts::rowLabel(store, "en"), "Opens App one in the App Store"},
        {MoreAppsTexts::rowLabel(store, "es"), "Abre Uno en la App Store"},
        {MoreAppsTexts::rowLabel(maker, "en"), "Opens App two on " + host},
        {MoreAppsTexts::rowLabel(maker, "es"), "Abre App two en " + host},
        {MoreAppsTexts::rowLabel(outside, "en"), "Opens App three in your browser"},
        {MoreAppsTexts::rowLabel(outside, "es"), "Abre App three en tu navegador"},
        {MoreAppsTexts::footer(false, "en"), "Each one opens in the App Store."},
        {MoreAppsTexts::footer(false, "es"), "Cada una se abre en la App Store."},
        {MoreAppsTexts::footer(true, "en"),
         "App Store apps open in the App Store; the others open on " + host + "."},
        {MoreAppsTexts::footer(true, "es"),
         "Las apps de la App Store se abren en la App Store; las demás, en " + host + "."},
        {MoreAppsTexts::seeAllTitle("en"), "See all Mac apps on " + host},
        {MoreAppsTexts::seeAllTitle("es"), "Ver todas las apps para Mac en " + host},
        {kitBundle().localizedStringIn("es", "More Mac Apps"), "Más apps para Mac"},
        {kitBundle().localizedStringIn("es", "More Mac Apps…"), "Más apps para Mac…"},
        {kitBundle().localizedStringIn("es", "%1 is made by Ostrilo, who also make other small Mac apps.", {"Tavelrow"}),
         "Tavelrow es obra de Ostrilo, que también crea otras pequeñas apps para Mac."},
        {kitBundle().localizedStringIn("es", "Not in the table"), "Not in the table"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(MoreAppsKitTexts, HostTextsInTheKitLanguage)
{
    if (kitBundle().language() != "en")
        GTEST_SKIP() << "host declares a language other than English";
    EXPECT_EQ(moreAppsWindowTitle(), "More Mac Apps");
    EXPECT_EQ(moreAppsMenuTitle(), "More Mac Apps\u2026");
    EXPECT_EQ(moreAppsAboutLine("Tavelrow"),
              "Tavelrow is made by Ostrilo, who also make other small Mac apps.");
}

TEST(MoreAppsKitTexts, NamesFromTheFeedAreNeverReadAsPlaceholders)
{
    const MoreAppsEntry tricky = entry("one", makerUrl());
    MoreAppsEntry named = tricky;
    named.name = "<b>%2</b> %1";
    EXPECT_EQ(MoreAppsTexts::rowLabel(named, "en"),
              "Opens <b>%2</b> %1 on " + MoreAppsHosts::makerHost());
}

TEST(MoreAppsKitTexts, SeeAllLinkUsesTheTagOnlyWhenItIsASlug)
{
    const QString base = "https://" + MoreAppsHosts::makerHost() + "/mac?utm_source=";
    const QString rest = "&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all";
    EXPECT_EQ(seeAllMacAppsURL("tavelrow"), QUrl(base + "tavelrow" + rest));
    EXPECT_EQ(seeAllMacAppsURL("Tavelrow"), QUrl(base + "mac-app" + rest));
    EXPECT_EQ(seeAllMacAppsURL(""), QUrl(base + "mac-app" + rest));
}

TEST(MoreAppsKitTexts, EveryLanguageHasTheSameKeysAndPlaceholders)
{
    EXPECT_EQ(expectMatchingTables(kitBundle()).size(), 9);
}
