#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace MoreAppsKit {

// The kit's texts live in its own resource bundle, a folder of Qt resources
// named after the bundle, with one "<code>.lproj" folder per language.

// "MoreAppsKit_MoreAppsKit".
QString kitBundleName();

// Language codes the kit has texts for, in order: "en", "es".
const QStringList &kitSupportedLanguages();

// Path of the kit's resource bundle, found on first use; the program stops
// with "unable to find bundle named <name>" when it is missing.
const QString &kitResourceBundle();

// The language of the kit's texts, chosen once per process.
const QString &kitLanguage();

// The language's folder inside the resource bundle, else the bundle itself.
QString kitLocalizedBundle(const QString &code);

// One kit text in the kit's language. The key is the English text; "%1",
// "%2"... in it are filled from args in one pass, so a "%1" inside an
// argument stays as it is. A key the table lacks gives the key, filled in.
QString kitLocalizedString(const QString &key, const QStringList &args = {});

// The same lookup in a given language.
QString kitLocalizedStringIn(const QString &language, const QString &key,
                             const QStringList &args = {});

// Where the bundle is looked for: the program's compiled-in resources, then
// the program's own folder.
QStringList resourceBundleCandidates();

// The first candidate folder holding the bundle, as the bundle's path.
std::optional<QString> findResourceBundle(const QStringList &candidates);

// As findResourceBundle, but a missing bundle stops the program.
QString requireResourceBundle(const QStringList &candidates);

// Replaces %1..%9 with the matching argument in a single pass over format.
QString fillArguments(const QString &format, const QStringList &args);

} // namespace MoreAppsKit
