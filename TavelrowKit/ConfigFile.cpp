#include "TavelrowKit/ConfigFile.h"

#include "TavelrowKit/PrivateFiles.h"
#include "TavelrowKit/RegularFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <limits>
#include <optional>

namespace tavelrow::ConfigFile {

namespace {

// JSON keeps no difference between 3 and 3.0; a whole number in range counts
// as an integer, a fraction does not.
std::optional<qint64> integerValue(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const qint64 whole = v.toInteger();
    if (static_cast<double>(whole) != v.toDouble())
        return std::nullopt;
    return whole;
}

bool boolValue(const QJsonValue &v, bool fallback)
{
    return v.isBool() ? v.toBool() : fallback;
}

// Both keys must be good, or the whole shortcut falls back: a key without its
// modifiers could grab a plain letter.
Shortcut shortcutValue(const QJsonValue &v)
{
    if (!v.isObject())
        return Shortcut::standard();
    const QJsonObject o = v.toObject();
    const auto keyCode = integerValue(o.value(QStringLiteral("keyCode")));
    const auto modifiers = integerValue(o.value(QStringLiteral("modifiers")));
    if (!keyCode || !modifiers || *keyCode < 0
        || *keyCode > std::numeric_limits<quint32>::max())
        return Shortcut::standard();
    return Shortcut{static_cast<quint32>(*keyCode), Modifiers{*modifiers}};
}

} // namespace

TavelrowConfig load(const QString &path)
{
    const std::optional<QByteArray> bytes = RegularFile::read(path, maxFileBytes);
    if (!bytes)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isObject())
        return {};
    const QJsonObject o = doc.object();

    TavelrowConfig config;
    // "version" is not read: a loaded record is always of the current format.
    config.recordShortcut = shortcutValue(o.value(QStringLiteral("recordShortcut")));
    config.recordTyping = boolValue(o.value(QStringLiteral("recordTyping")), config.recordTyping);
    config.maxImageWidth = integerValue(o.value(QStringLiteral("maxImageWidth"))).value_or(config.maxImageWidth);
    config.openEditorWhenStopped =
        boolValue(o.value(QStringLiteral("openEditorWhenStopped")), config.openEditorWhenStopped);
    config.onboardingDone = boolValue(o.value(QStringLiteral("onboardingDone")), config.onboardingDone);
    return config;
}

void save(const TavelrowConfig &config, const QString &path)
{
    PrivateFiles::ensureFolder(QFileInfo(path).absolutePath());

    const QJsonObject shortcut{
        {QStringLiteral("keyCode"), static_cast<qint64>(config.recordShortcut.keyCode)},
        {QStringLiteral("modifiers"), config.recordShortcut.modifiers.rawValue},
    };
    // QJsonObject keeps its keys sorted, which is the order the file wants.
    const QJsonObject o{
        {QStringLiteral("maxImageWidth"), config.maxImageWidth},
        {QStringLiteral("onboardingDone"), config.onboardingDone},
        {QStringLiteral("openEditorWhenStopped"), config.openEditorWhenStopped},
        {QStringLiteral("recordShortcut"), shortcut},
        {QStringLiteral("recordTyping"), config.recordTyping},
        {QStringLiteral("version"), config.version},
    };
    PrivateFiles::writeAtomically(path, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

} // namespace tavelrow::ConfigFile
