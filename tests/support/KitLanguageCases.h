#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// How a kit chooses the language of its texts from what it knows of its host.
struct KitLanguageCase {
    const char *what;
    QStringList localizations;
    QStringList preferredLocalizations;
    QStringList userLanguages;
    bool isApplication;
    QString expected;
};

inline std::vector<KitLanguageCase> kitLanguageCases()
{
    return {
        {"English-only app, Spanish user", {"en", "Base"}, {"en"}, {"es-ES", "en"}, true, "en"},
        {"app localized in Spanish", {"en", "es", "Base"}, {"es"}, {"es-ES"}, true, "es"},
        {"regional Spanish localization", {"en", "es-419"}, {"es-419"}, {"es-MX"}, true, "es"},
        {"French app", {"en", "fr"}, {"fr"}, {"fr-FR"}, true, "en"},
        {"Chinese script form", {"en", "zh-Hans"}, {"zh-Hans"}, {"zh-Hans-CN"}, true, "en"},
        {"app with no preferred localization", {"en"}, {}, {"es"}, true, "en"},
        {"declared localizations win even outside an app", {"en"}, {"en"}, {"es"}, false, "en"},
        {"Base-only app follows its preferred localization", {"Base"}, {"es"}, {"en"}, true, "es"},
        {"tool: first supported user language", {}, {}, {"fr-FR", "es-ES", "en"}, false, "es"},
        {"tool: no supported user language", {}, {}, {"de"}, false, "en"},
        {"tool: Base only counts as no localization", {"Base"}, {"es"}, {"en-GB", "es"}, false, "en"},
        {"tool: no languages at all", {}, {}, {}, false, "en"},
    };
}
