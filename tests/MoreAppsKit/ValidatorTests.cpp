#include "FeedFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace MoreAppsKit;
using namespace fixtures;

namespace {

struct BrokenFeed {
    const char *what;
    std::function<void(MoreAppsFeed &)> breakIt;
    MoreAppsError expected;
};

MoreAppsEntry::Localized texts(std::optional<QString> name, std::optional<QString> detail)
{
    return {std::move(name), std::move(detail)};
}

} // namespace

TEST(MoreAppsValidator, RefusesBrokenFeedsWithTheFirstRuleBroken)
{
    const QString seventy(70, 'a');
    const std::vector<BrokenFeed> cases{
        {"schema before count", [](auto &f) { f.schema = 2; f.apps.clear(); }, MoreAppsError::schema(2)},
        {"no entries", [](auto &f) { f.apps.clear(); }, MoreAppsError::count(0)},
        {"61 entries", [](auto &f) {
             f.apps.clear();
             for (int i = 0; i < 61; ++i) f.apps << entry(QString("app-%1").arg(i));
         }, MoreAppsError::count(61)},
        {"id with leading hyphen", [](auto &f) { f.apps[0].id = "-app"; }, MoreAppsError::invalid("id -app")},
        {"id with upper case", [](auto &f) { f.apps[0].id = "App"; }, MoreAppsError::invalid("id App")},
        {"id with underscore", [](auto &f) { f.apps[0].id = "my_app"; }, MoreAppsError::invalid("id my_app")},
        {"empty id", [](auto &f) { f.apps[0].id = ""; }, MoreAppsError::invalid("id ")},
        {"long id is cut in the message", [&](auto &f) { f.apps[0].id = seventy; },
         MoreAppsError::invalid("id " + QString(60, 'a'))},
        {"duplicate id wins over other faults", [](auto &f) {
             f.apps << entry("one");
             f.apps[2].tint = "Red";
         }, MoreAppsError::invalid("duplicate id one")},
        {"empty bundleId", [](auto &f) { f.apps[1].bundleId = ""; }, MoreAppsError::invalid("bundleId of two")},
        {"bundleId of 101", [](auto &f) { f.apps[1].bundleId = QString(101, 'a'); }, MoreAppsError::invalid("bundleId of two")},
        {"bundleId with a space", [](auto &f) { f.apps[1].bundleId = "org.x y"; }, MoreAppsError::invalid("bundleId of two")},
        {"name of 41", [](auto &f) { f.apps[0].name = QString(41, 'n'); }, MoreAppsError::invalid("name of one")},
        {"blank name", [](auto &f) { f.apps[0].name = " \t\u00A0 "; }, MoreAppsError::invalid("name of one")},
        {"name with line break", [](auto &f) { f.apps[0].name = "Two\nLines"; }, MoreAppsError::invalid("name of one")},
        {"name with zero-width joiner", [](auto &f) { f.apps[0].name = "A\u200DB"; }, MoreAppsError::invalid("name of one")},
        {"name with direction mark", [](auto &f) { f.apps[0].name = "A\u202EB"; }, MoreAppsError::invalid("name of one")},
        {"name with private-use character", [](auto &f) { f.apps[0].name = "A\uE000"; }, MoreAppsError::invalid("name of one")},
        {"name before tint", [](auto &f) { f.apps[0].name = ""; f.apps[0].tint = "nope"; }, MoreAppsError::invalid("name of one")},
        {"detail of 121", [](auto &f) { f.apps[0].detail = QString(121, 'd'); }, MoreAppsError::invalid("detail of one")},
        {"detail with tab inside", [](auto &f) { f.apps[0].detail = "a\tb"; }, MoreAppsError::invalid("detail of one")},
        {"symbol with upper case", [](auto &f) { f.apps[0].symbol = "Star.fill"; }, MoreAppsError::invalid("symbol of one")},
        {"empty symbol", [](auto &f) { f.apps[0].symbol = ""; }, MoreAppsError::invalid("symbol of one")},
        {"capitalised tint", [](auto &f) { f.apps[0].tint = "Red"; }, MoreAppsError::invalid("tint of one")},
        {"link with a query", [](auto &f) { f.apps[1].url = makerUrl("/a?b=c"); }, MoreAppsError::invalid("url of two")},
        {"language in upper case", [](auto &f) { f.apps[1].localized = {{{"ES", texts("Dos", {})}}}; }, MoreAppsError::invalid("language of two")},
        {"language of three letters", [](auto &f) { f.apps[1].localized = {{{"spa", texts("Dos", {})}}}; }, MoreAppsError::invalid("language of two")},
        {"language with a digit", [](auto &f) { f.apps[1].localized = {{{"e1", texts("Dos", {})}}}; }, MoreAppsError::invalid("language of two")},
        {"blank localized name", [](auto &f) { f.apps[1].localized = {{{"es", texts("  ", {})}}}; }, MoreAppsError::invalid("es name of two")},
        {"localized detail with line break", [](auto &f) { f.apps[1].localized = {{{"es", texts({}, "a\u2028b")}}}; }, MoreAppsError::invalid("es detail of two")},
    };
    for (const BrokenFeed &c : cases) {
        SCOPED_TRACE(c.what);
        MoreAppsFeed feed = feedOf({entry("one"), entry("two", storeUrl())});
        c.breakIt(feed);
        EXPECT_EQ(errorOf(feed), c.expected);
    }
}

TEST(MoreAppsValidator, AcceptsFeedsAtTheLimits)
{
    const std::vector<std::pair<const char *, std::function<void(MoreAppsFeed &)>>> cases{
        {"60 entries", [](auto &f) {
             f.apps.clear();
             for (int i = 0; i < 60; ++i) f.apps << entry(QString("app-%1").arg(i));
         }},
        {"id of 60 with trailing and double hyphens", [](auto &f) { f.apps[0].id = QString(57, 'a') + "--" + "-"; }},
        {"name of 40", [](auto &f) { f.apps[0].name = QString(40, 'n'); }},
        {"name of 40 letters with accents", [](auto &f) { f.apps[0].name = QString("e\u0301").repeated(40); }},
        {"detail of 120 with inner spaces", [](auto &f) { f.apps[0].detail = "a " + QString(118, 'd'); }},
        {"bundleId of 100", [](auto &f) { f.apps[0].bundleId = "org.Example-1." + QString(86, 'x'); }},
        {"dotted symbol", [](auto &f) { f.apps[0].symbol = "square.and.arrow.up.2"; }},
        {"localized pair without texts", [](auto &f) { f.apps[0].localized = {{{"es", texts({}, {})}}}; }},
        {"empty localized map", [](auto &f) { f.apps[0].localized = QMap<QString, MoreAppsEntry::Localized>{}; }},
    };
    for (const auto &[what, change] : cases) {
        SCOPED_TRACE(what);
        MoreAppsFeed feed = feedOf({entry("one"), entry("two", storeUrl())});
        change(feed);
        EXPECT_EQ(errorOf(feed), std::nullopt);
        EXPECT_EQ(MoreAppsValidator::decode(toJson(feed)), feed);
    }
}

TEST(MoreAppsValidator, ChecksTheSizeBeforeParsing)
{
    QByteArray valid = toJson(feedOf({entry("one")}));
    QByteArray exact = valid + QByteArray(MoreAppsValidator::maxBytes - valid.size(), ' ');
    ASSERT_EQ(exact.size(), 262144);
    EXPECT_EQ(errorOf(exact), std::nullopt);
    EXPECT_EQ(errorOf(exact + " "), MoreAppsError::tooLarge());
    EXPECT_EQ(errorOf(QByteArray(300000, '{')), MoreAppsError::tooLarge());
}

TEST(MoreAppsValidator, AnythingButAFeedDocumentIsNotJSON)
{
    const QByteArray good = R"("id":"a","name":"A","detail":"D","symbol":"s","tint":"red","url":")"
        + makerUrl().toUtf8() + R"(")";
    const std::vector<std::pair<const char *, QByteArray>> cases{
        {"empty", ""},
        {"garbage", "not json"},
        {"array at the top", "[]"},
        {"object without keys", "{}"},
        {"schema as text", R"({"schema":"1","apps":[{)" + good + "}]}"},
        {"fractional schema", R"({"schema":1.5,"apps":[{)" + good + "}]}"},
        {"apps not an array", R"({"schema":1,"apps":{}})"},
        {"entry not an object", R"({"schema":1,"apps":[1]})"},
        {"missing name", R"({"schema":1,"apps":[{"id":"a","detail":"D","symbol":"s","tint":"red","url":"x"}]})"},
        {"name as number", R"({"schema":1,"apps":[{)" + good + R"(,"name":5}]})"},
        {"bundleId as number", R"({"schema":1,"apps":[{)" + good + R"(,"bundleId":5}]})"},
        {"localized as array", R"({"schema":1,"apps":[{)" + good + R"(,"localized":[]}]})"},
        {"localized texts as text", R"({"schema":1,"apps":[{)" + good + R"(,"localized":{"es":"Hola"}}]})"},
        {"localized name as number", R"({"schema":1,"apps":[{)" + good + R"(,"localized":{"es":{"name":1}}}]})"},
        {"invalid UTF-8", "{\"schema\":1,\"apps\":[{" + good + ",\"x\":\"\xff\"}]}"},
        {"trailing garbage", R"({"schema":1,"apps":[{)" + good + "}]} x"},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_EQ(errorOf(bytes), MoreAppsError::notJSON()) << what;

    // Absent optional values may be null; unknown keys are ignored.
    const QByteArray lenient = R"({"schema":1.0,"extra":true,"apps":[{)" + good
        + R"(,"bundleId":null,"localized":{"es":{"name":null,"detail":"Hola"}},"color":"x"}]})";
    EXPECT_EQ(errorOf(lenient), std::nullopt);
}

TEST(MoreAppsValidator, LinkRule)
{
    const std::vector<std::pair<QString, bool>> cases{
        {makerUrl("/mac/app"), true},
        {"https://www." + MoreAppsHosts::makerHost() + "/mac/app", true},
        {"https://" + MoreAppsHosts::makerHost().toUpper() + "/mac/app", true},
        {storeUrl(), true},
        {outsideUrl(""), true},
        {outsideUrl("maker"), true},
        {outsideUrl("a.b"), true},
        {makerUrl("/" + QString(200 - makerUrl("/").size(), 'p')), true},
        {makerUrl("/" + QString(201 - makerUrl("/").size(), 'p')), false},
        {"http://" + MoreAppsHosts::makerHost() + "/mac/app", false},
        {"HTTPS://" + MoreAppsHosts::makerHost() + "/mac/app", false},
        {"ftp://" + MoreAppsHosts::makerHost() + "/mac/app", false},
        {makerUrl("/mac/app?x=1"), false},
        {makerUrl("/mac/app#top"), false},
        {"https://" + MoreAppsHosts::makerHost() + ":443/mac/app", false},
        {"https://" + MoreAppsHosts::makerHost() + ":/mac/app", false},
        {"https://me@" + MoreAppsHosts::makerHost() + "/mac/app", false},
        {"https://me:pw@" + MoreAppsHosts::makerHost() + "/mac/app", false},
        {"https://shop." + MoreAppsHosts::makerHost() + "/mac/app", false},
        {"https://www." + MoreAppsHosts::appStoreHost() + "/app", false},
        {"https://" + MoreAppsHosts::outsideStoreDomain() + ".evil.test/app", false},
        {"https://evil" + MoreAppsHosts::outsideStoreDomain() + "/app", false},
        {"https://evil.test/app", false},
        {"https:///mac/app", false},
        {"https:" + MoreAppsHosts::makerHost(), false},
        {makerUrl("/mac/my app"), false},
        {makerUrl("/mac/\tapp"), false},
        {makerUrl("/mac/caf\u00e9"), false},
        {makerUrl("/mac/%zz"), false},
        {makerUrl("/mac/[x]"), false},
        {"", false},
    };
    for (const auto &[url, allowed] : cases)
        EXPECT_EQ(MoreAppsValidator::isAllowedURL(url), allowed) << url.toStdString();
}

TEST(MoreAppsValidator, SlugRule)
{
    const std::vector<std::pair<QString, bool>> cases{
        {"tavelrow", true}, {"a-", true},     {"a--b", true},   {"0", true},
        {QString(60, 'x'), true},  {QString(61, 'x'), false}, {"", false},
        {"-a", false},      {"Tavelrow", false}, {"a_b", false}, {"a b", false}, {"caf\u00e9", false},
    };
    for (const auto &[text, slug] : cases)
        EXPECT_EQ(isSlug(text), slug) << text.toStdString();
    EXPECT_FALSE(hasNonSlugCharacter("-a-"));
    EXPECT_TRUE(hasNonSlugCharacter("A"));
}
