#include "TavelrowKit/ElementInfo.h"

#include "TavelrowKit/OptionalHash.h"

#include <QJsonArray>

namespace tavelrow {

namespace {

void putOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

// An optional text key: missing or null is absent; another type is an error.
bool readOptional(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

QJsonObject ElementInfo::toJson() const
{
    QJsonObject object;
    putOptional(object, QStringLiteral("role"), role);
    putOptional(object, QStringLiteral("subrole"), subrole);
    putOptional(object, QStringLiteral("name"), name);
    putOptional(object, QStringLiteral("roleDescription"), roleDescription);
    object.insert(QStringLiteral("menuPath"), QJsonArray::fromStringList(menuPath));
    putOptional(object, QStringLiteral("windowTitle"), windowTitle);
    object.insert(QStringLiteral("isSecure"), isSecure);
    return object;
}

std::optional<ElementInfo> ElementInfo::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ElementInfo info;
    if (!readOptional(object, QStringLiteral("role"), info.role)
        || !readOptional(object, QStringLiteral("subrole"), info.subrole)
        || !readOptional(object, QStringLiteral("name"), info.name)
        || !readOptional(object, QStringLiteral("roleDescription"), info.roleDescription)
        || !readOptional(object, QStringLiteral("windowTitle"), info.windowTitle))
        return std::nullopt;

    const QJsonValue path = object.value(QStringLiteral("menuPath"));
    if (!path.isArray())
        return std::nullopt;
    for (const QJsonValue &title : path.toArray()) {
        if (!title.isString())
            return std::nullopt;
        info.menuPath.append(title.toString());
    }

    const QJsonValue secure = object.value(QStringLiteral("isSecure"));
    if (!secure.isBool())
        return std::nullopt;
    info.isSecure = secure.toBool();
    return info;
}

size_t qHash(const ElementInfo &info, size_t seed)
{
    seed = qHashOptional(info.role, seed);
    seed = qHashOptional(info.subrole, seed);
    seed = qHashOptional(info.name, seed);
    seed = qHashOptional(info.roleDescription, seed);
    seed = qHashMulti(seed, info.menuPath);
    seed = qHashOptional(info.windowTitle, seed);
    return qHashMulti(seed, info.isSecure);
}

} // namespace tavelrow
