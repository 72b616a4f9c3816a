#pragma once

#include <QString>
#include <QStringList>

namespace KitSupport {

// What the kit knows about its host when it picks the language of its texts.
struct LanguageInputs {
    // Localizations the host application declares ("Base" may be among them).
    QStringList localizations;
    // Those of the host's localizations that suit the user, best first.
    QStringList preferredLocalizations;
    // The user's preferred languages, best first.
    QStringList userLanguages;
    // True when the host is an application rather than a command-line tool.
    bool isApplication = false;
};

// "es-MX" -> "es", "en_GB" -> "en", "zh-Hans" -> "zh"; an identifier that
// names no language comes back unchanged.
QString reduceToLanguageCode(const QString &identifier);

// The kit follows the host application's own language, not the user's: an
// application localized only in English gets English texts even for a user
// who prefers Spanish. Only a host without localizations looks at the user's
// languages. Falls back to "en".
QString chooseKitLanguage(const LanguageInputs &inputs, const QStringList &supported);

// The host's localizations ordered for this user: the first one matching the
// user's languages (exactly, else by language code), or the host's first
// localization when none matches. "Base" is never chosen.
QStringList preferredLocalizations(const QStringList &localizations,
                                   const QStringList &userLanguages);

// The inputs of this process: the build-time localizations of the host, the
// user's interface languages, and whether a GUI application is running.
LanguageInputs hostLanguageInputs();

} // namespace KitSupport
