#include "MacMenuBaseline/KitResources.h"
#include "support/KitTableChecks.h"

#include <gtest/gtest.h>

using namespace MacMenuBaseline;

TEST(MenuKitResources, FindsTheCompiledInBundle)
{
    const KitSupport::KitBundle &bundle = kitBundle();
    EXPECT_EQ(bundle.path(), QStringLiteral(":/LantriKit_MacMenuBaseline.bundle"));
    EXPECT_EQ(bundle.localizedFolder("es"), bundle.path() + "/es.lproj");
    EXPECT_EQ(bundle.localizedFolder("fr"), bundle.path());
    EXPECT_EQ(bundle.localizedFolder(""), bundle.path());
    EXPECT_EQ(bundle.supportedLanguages(), QStringList({"en", "es"}));
}

TEST(MenuKitResourcesDeathTest, StopsWhenTheBundleIsMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kitBundle().require({"/nonexistent"}),
                 "unable to find bundle named LantriKit_MacMenuBaseline");
}

TEST(MenuKitResources, LooksTextsUpInBothLanguages)
{
    struct Case {
        QString language, key;
        QStringList args;
        QString expected;
    };
    const std::vector<Case> cases{
        {"en", "Close Window", {}, "Close Window"},
        {"es", "Close Window", {}, "Cerrar ventana"},
        {"en", "%1 Help", {"Tavelrow"}, "Tavelrow Help"},
        {"es", "%1 Help", {"Tavelrow"}, "Ayuda de Tavelrow"},
        // A key the table lacks comes back as the English text, filled in.
        {"es", "Nothing %1 here", {"at all"}, "Nothing at all here"},
        // No table for the language: the bundle itself has none either.
        {"fr", "Close Window", {}, "Close Window"},
        // Arguments are not read as placeholders themselves.
        {"es", "%1 Help", {"50%1 %2 App"}, "Ayuda de 50%1 %2 App"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kitBundle().localizedStringIn(c.language, c.key, c.args), c.expected)
            << c.language.toStdString() << ": " << c.key.toStdString();
}

TEST(MenuKitResources, EveryLanguageHasTheSameKeysAndPlaceholders)
{
    expectMatchingTables(kitBundle());
}
