#include "KitSupport/KitLanguage.h"
#include "support/KitLanguageCases.h"

#include <gtest/gtest.h>

using namespace KitSupport;

TEST(KitLanguage, ChoosesFromTheHostsLocalizations)
{
    for (const KitLanguageCase &c : kitLanguageCases()) {
        SCOPED_TRACE(c.what);
        LanguageInputs inputs{c.localizations, c.preferredLocalizations, c.userLanguages,
                              c.isApplication};
        EXPECT_EQ(chooseKitLanguage(inputs, {"en", "es"}), c.expected);
    }
}

TEST(KitLanguage, ReducesIdentifiersToLanguageCodes)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"es-MX", "es"}, {"en_GB", "en"}, {"zh-Hans", "zh"}, {"es-419", "es"},
        {"fr", "fr"},    {"Base", "Base"}, {"", ""},
    };
    for (const auto &[identifier, code] : cases)
        EXPECT_EQ(reduceToLanguageCode(identifier), code) << identifier.toStdString();
}

TEST(KitLanguage, OrdersHostLocalizationsForTheUser)
{
    struct Case {
        QStringList localizations, userLanguages, expected;
    };
    const std::vector<Case> cases{
        {{"en", "es", "Base"}, {"es-MX", "en"}, {"es"}},
        {{"en", "es"}, {"pt-BR", "en-GB", "es"}, {"en"}},
        {{"en", "Base"}, {"es-ES"}, {"en"}},
        {{"en", "es-419"}, {"es_419"}, {"es-419"}},
        {{"Base"}, {"es"}, {}},
        {{}, {"es"}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(preferredLocalizations(c.localizations, c.userLanguages), c.expected)
            << c.localizations.join(',').toStdString() << " / "
            << c.userLanguages.join(',').toStdString();
}
