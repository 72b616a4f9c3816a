#include "MoreAppsKit/KitResources.h"

#include "MoreAppsKit/KitLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

// The resources sit in a static library; naming their initialiser here makes
// sure the linker keeps them.
static void initKitResources()
{
    Q_INIT_RESOURCE(MoreAppsKitResources);
}

namespace MoreAppsKit {

QString kitBundleName()
{
    return QStringLiteral("MoreAppsKit_MoreAppsKit");
}

const QStringList &kitSupportedLanguages()
{
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("es")};
    return languages;
}

QStringList resourceBundleCandidates()
{
    static const bool initialised = (initKitResources(), true);
    Q_UNUSED(initialised);
    QStringList candidates{QStringLiteral(":")};
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath();
    return candidates;
}

std::optional<QString> findResourceBundle(const QStringList &candidates)
{
    const QString folder = kitBundleName() + QStringLiteral(".bundle");
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QString path = candidate + QLatin1Char('/') + folder;
        if (QFileInfo(path).isDir())
            return path;
    }
    return std::nullopt;
}

QString requireResourceBundle(const QStringList &candidates)
{
    if (auto found = findResourceBundle(candidates))
        return *found;
    qFatal("unable to find bundle named %s", qPrintable(kitBundleName()));
    return {};
}

const QString &kitResourceBundle()
{
    static const QString bundle = requireResourceBundle(resourceBundleCandidates());
    return bundle;
}

const QString &kitLanguage()
{
    static const QString language =
        chooseKitLanguage(hostLanguageInputs(), kitSupportedLanguages());
    return language;
}

QString kitLocalizedBundle(const QString &code)
{
    const QString path = kitResourceBundle() + QLatin1Char('/') + code + QStringLiteral(".lproj");
    if (!code.isEmpty() && QFileInfo(path).isDir())
        return path;
    return kitResourceBundle();
}

QString fillArguments(const QString &format, const QStringList &args)
{
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar d = format.at(i + 1);
            if (d >= QLatin1Char('1') && d <= QLatin1Char('9')) {
                const int index = d.digitValue() - 1;
                if (index < args.size()) {
                    out += args.at(index);
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

namespace {

QJsonObject readTable(const QString &folder)
{
    QFile file(folder + QStringLiteral("/Localizable.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

QString kitLocalizedStringIn(const QString &language, const QString &key,
                             const QStringList &args)
{
    const QJsonValue value = readTable(kitLocalizedBundle(language)).value(key);
    return fillArguments(value.isString() ? value.toString() : key, args);
}

QString kitLocalizedString(const QString &key, const QStringList &args)
{
    return kitLocalizedStringIn(kitLanguage(), key, args);
}

} // namespace MoreAppsKit
