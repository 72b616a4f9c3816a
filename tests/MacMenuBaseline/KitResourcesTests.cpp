#include "MacMenuBaseline/KitResources.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MacMenuBaseline;

TEST(MenuKitResources, FindsTheCompiledInBundle)
{
    EXPECT_EQ(kitResourceBundle(), QStringLiteral(":/LantriKit_MacMenuBaseline.bundle"));
    EXPECT_EQ(kitLocalizedBundle("es"), kitResourceBundle() + "/es.lproj");
    EXPECT_EQ(kitLocalizedBundle("fr"), kitResourceBundle());
    EXPECT_EQ(kitLocalizedBundle(""), kitResourceBundle());
}

TEST(MenuKitResources, TakesTheFirstCandidateHoldingTheBundle)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(QDir(second.path()).mkdir("LantriKit_MacMenuBaseline.bundle"));
    ASSERT_TRUE(QDir(first.path()).mkdir("LantriKit_MacMenuBaseline.bundle"));

    EXPECT_EQ(findResourceBundle({"", "/nonexistent", second.path(), first.path()}),
              second.path() + "/LantriKit_MacMenuBaseline.bundle");
    EXPECT_EQ(findResourceBundle({"/nonexistent"}), std::nullopt);
}

TEST(MenuKitResourcesDeathTest, StopsWhenTheBundleIsMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(requireResourceBundle({"/nonexistent"}),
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
        EXPECT_EQ(kitLocalizedStringIn(c.language, c.key, c.args), c.expected)
            << c.language.toStdString() << ": " << c.key.toStdString();
}

TEST(MenuKitResources, FillsArgumentsInOnePass)
{
    EXPECT_EQ(fillArguments("%2 before %1", {"a%2", "b%1"}), "b%1 before a%2");
    EXPECT_EQ(fillArguments("100% of %1, %3 stays", {"x"}), "100% of x, %3 stays");
    EXPECT_EQ(fillArguments("ends with %", {}), "ends with %");
}

TEST(MenuKitResources, EveryLanguageHasTheSameKeysAndPlaceholders)
{
    auto table = [](const QString &code) {
        QFile file(kitResourceBundle() + "/" + code + ".lproj/Localizable.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    auto placeholders = [](const QString &text) {
        QStringList found;
        for (const auto &m : QRegularExpression("%[1-9]").globalMatch(text))
            found << m.captured();
        found.sort();
        return found;
    };
    const QJsonObject english = table("en");
    ASSERT_FALSE(english.isEmpty());
    for (const QString &code : kitSupportedLanguages()) {
        const QJsonObject t = table(code);
        EXPECT_EQ(t.keys(), english.keys()) << code.toStdString();
        for (const QString &key : t.keys())
            EXPECT_EQ(placeholders(t.value(key).toString()), placeholders(key))
                << code.toStdString() << ": " << key.toStdString();
    }
}
