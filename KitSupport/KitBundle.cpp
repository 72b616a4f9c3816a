#include "KitSupport/KitBundle.h"

#include "KitSupport/KitLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace KitSupport {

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

// Worked out once, on first use, from whichever thread asks first.
struct KitBundle::Found {
    std::once_flag initOnce, pathOnce, languageOnce;
    QString path;
    QString language;
};

KitBundle::KitBundle(QString name, QStringList supportedLanguages, void (*initResources)())
    : m_name(std::move(name))
    , m_supportedLanguages(std::move(supportedLanguages))
    , m_initResources(initResources)
    , m_found(std::make_unique<Found>())
{
}

KitBundle::~KitBundle() = default;

QStringList KitBundle::candidates() const
{
    std::call_once(m_found->initOnce, [this] {
        if (m_initResources)
            m_initResources();
    });
    QStringList candidates{QStringLiteral(":")};
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath();
    return candidates;
}

std::optional<QString> KitBundle::find(const QStringList &candidates) const
{
    const QString folder = m_name + QStringLiteral(".bundle");
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QString path = candidate + QLatin1Char('/') + folder;
        if (QFileInfo(path).isDir())
            return path;
    }
    return std::nullopt;
}

QString KitBundle::require(const QStringList &candidates) const
{
    if (auto found = find(candidates))
        return *found;
    qFatal("unable to find bundle named %s", qPrintable(m_name));
    return {};
}

const QString &KitBundle::path() const
{
    std::call_once(m_found->pathOnce, [this] { m_found->path = require(candidates()); });
    return m_found->path;
}

const QString &KitBundle::language() const
{
    std::call_once(m_found->languageOnce, [this] {
        m_found->language = chooseKitLanguage(hostLanguageInputs(), m_supportedLanguages);
    });
    return m_found->language;
}

QString KitBundle::localizedFolder(const QString &code) const
{
    const QString folder = path() + QLatin1Char('/') + code + QStringLiteral(".lproj");
    if (!code.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return path();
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

QString KitBundle::localizedStringIn(const QString &language, const QString &key,
                                     const QStringList &args) const
{
    const QJsonValue value = readTable(localizedFolder(language)).value(key);
    return fillArguments(value.isString() ? value.toString() : key, args);
}

QString KitBundle::localizedString(const QString &key, const QStringList &args) const
{
    return localizedStringIn(language(), key, args);
}

} // namespace KitSupport
