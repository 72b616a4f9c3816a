#include "KitSupport/KitLanguage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>

namespace KitSupport {

QString reduceToLanguageCode(const QString &identifier)
{
    const QLocale locale(identifier);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return identifier;
    const QString code = QLocale::languageToCode(locale.language());
    return code.isEmpty() ? identifier : code;
}

QString chooseKitLanguage(const LanguageInputs &inputs, const QStringList &supported)
{
    const bool declaresLocalization = std::any_of(
        inputs.localizations.begin(), inputs.localizations.end(),
        [](const QString &l) { return l != QLatin1String("Base"); });

    if (declaresLocalization || inputs.isApplication) {
        const QString code = inputs.preferredLocalizations.isEmpty()
            ? QStringLiteral("en")
            : reduceToLanguageCode(inputs.preferredLocalizations.first());
        return supported.contains(code) ? code : QStringLiteral("en");
    }

    for (const QString &language : inputs.userLanguages) {
        const QString code = reduceToLanguageCode(language);
        if (supported.contains(code))
            return code;
    }
    return QStringLiteral("en");
}

namespace {

QString normalized(QString identifier)
{
    return identifier.replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

} // namespace

QStringList preferredLocalizations(const QStringList &localizations,
                                   const QStringList &userLanguages)
{
    QStringList usable;
    for (const QString &l : localizations)
        if (l != QLatin1String("Base"))
            usable << l;
    if (usable.isEmpty())
        return {};

    for (const QString &language : userLanguages) {
        for (const QString &l : usable)
            if (normalized(l) == normalized(language))
                return {l};
        const QString code = reduceToLanguageCode(language);
        for (const QString &l : usable)
            if (reduceToLanguageCode(l) == code)
                return {l};
    }
    return {usable.first()};
}

LanguageInputs hostLanguageInputs()
{
    LanguageInputs inputs;
    inputs.localizations = QString::fromUtf8(KIT_HOST_LOCALIZATIONS)
                               .split(QLatin1Char(','), Qt::SkipEmptyParts);
    inputs.userLanguages = QLocale::system().uiLanguages();
    inputs.preferredLocalizations =
        preferredLocalizations(inputs.localizations, inputs.userLanguages);
    inputs.isApplication =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    return inputs;
}

} // namespace KitSupport
