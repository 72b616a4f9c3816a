#include "platform/atspi/BusAnswer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace tavelrow::BusAnswer {

namespace {

// The one value of a reply whose type is exactly `signature`.
std::optional<QVariant> only(const QDBusMessage &reply, QLatin1String signature)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != signature)
        return std::nullopt;
    const QList<QVariant> arguments = reply.arguments();
    if (arguments.size() != 1)
        return std::nullopt;
    return arguments.constFirst();
}

template <typename T>
std::optional<T> exactly(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

// What a property's variant holds.
std::optional<QVariant> propertyValue(const QDBusMessage &reply)
{
    const std::optional<QVariant> value = only(reply, QLatin1String("v"));
    if (!value)
        return std::nullopt;
    const std::optional<QDBusVariant> variant = exactly<QDBusVariant>(*value);
    if (!variant)
        return std::nullopt;
    return variant->variant();
}

// A value made of other values: taken apart by the caller, after it has
// been seen to be of `signature`.
std::optional<QDBusArgument> compound(const QVariant &value, QLatin1String signature)
{
    std::optional<QDBusArgument> argument = exactly<QDBusArgument>(value);
    if (!argument || argument->currentSignature() != signature)
        return std::nullopt;
    return argument;
}

// The one value of a reply whose type is exactly `signature`, a value made
// of other values.
std::optional<QDBusArgument> onlyCompound(const QDBusMessage &reply, QLatin1String signature)
{
    const std::optional<QVariant> value = only(reply, signature);
    return value ? compound(*value, signature) : std::nullopt;
}

QString bounded(const QString &text)
{
    return text.size() > maxTextLength ? text.left(maxTextLength) : text;
}

// One "(so)" of an argument already seen to hold it.
Reference referenceIn(const QDBusArgument &argument)
{
    QString bus;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> bus >> path;
    argument.endStructure();
    return Reference{bounded(bus), bounded(path.path())};
}

} // namespace

std::optional<quint32> unsignedNumber(const QDBusMessage &reply)
{
    const std::optional<QVariant> value = only(reply, QLatin1String("u"));
    return value ? exactly<quint32>(*value) : std::nullopt;
}

std::optional<QString> text(const QDBusMessage &reply)
{
    const std::optional<QVariant> value = only(reply, QLatin1String("s"));
    const std::optional<QString> t = value ? exactly<QString>(*value) : std::nullopt;
    return t ? std::optional(bounded(*t)) : std::nullopt;
}

std::optional<QString> textProperty(const QDBusMessage &reply)
{
    const std::optional<QVariant> value = propertyValue(reply);
    const std::optional<QString> t = value ? exactly<QString>(*value) : std::nullopt;
    return t ? std::optional(bounded(*t)) : std::nullopt;
}

std::optional<qint32> numberProperty(const QDBusMessage &reply)
{
    const std::optional<QVariant> value = propertyValue(reply);
    return value ? exactly<qint32>(*value) : std::nullopt;
}

std::optional<Reference> referenceProperty(const QDBusMessage &reply)
{
    const std::optional<QVariant> value = propertyValue(reply);
    const std::optional<QDBusArgument> argument =
        value ? compound(*value, QLatin1String("(so)")) : std::nullopt;
    return argument ? std::optional(referenceIn(*argument)) : std::nullopt;
}

std::optional<StateSet> states(const QDBusMessage &reply)
{
    const std::optional<QDBusArgument> argument = onlyCompound(reply, QLatin1String("au"));
    if (!argument)
        return std::nullopt;
    quint32 words[2] = {0, 0};
    argument->beginArray();
    for (quint32 &word : words) {
        if (argument->atEnd())
            break;
        *argument >> word;
    }
    return StateSet::fromWords(words[0], words[1]);
}

std::optional<ScreenRect> extents(const QDBusMessage &reply)
{
    const std::optional<QDBusArgument> argument = onlyCompound(reply, QLatin1String("(iiii)"));
    if (!argument)
        return std::nullopt;
    qint32 x = 0, y = 0, width = 0, height = 0;
    argument->beginStructure();
    *argument >> x >> y >> width >> height;
    argument->endStructure();
    return ScreenRect{double(x), double(y), double(width), double(height)};
}

std::vector<Reference> references(const QDBusMessage &reply, int limit)
{
    std::vector<Reference> result;
    const std::optional<QDBusArgument> argument = onlyCompound(reply, QLatin1String("a(so)"));
    if (!argument)
        return result;
    argument->beginArray();
    while (int(result.size()) < limit && !argument->atEnd())
        result.push_back(referenceIn(*argument));
    return result;
}

std::optional<QHash<QString, QString>> textsByName(const QDBusMessage &reply, int limit)
{
    const std::optional<QDBusArgument> argument = onlyCompound(reply, QLatin1String("a{ss}"));
    if (!argument)
        return std::nullopt;
    QHash<QString, QString> texts;
    argument->beginMap();
    for (int read = 0; read < limit && !argument->atEnd(); ++read) {
        QString name, text;
        argument->beginMapEntry();
        *argument >> name >> text;
        argument->endMapEntry();
        texts.insert(bounded(name), bounded(text));
    }
    return texts;
}

std::vector<Reference> related(const QDBusMessage &reply, quint32 type, int limit)
{
    std::vector<Reference> result;
    const std::optional<QDBusArgument> argument = onlyCompound(reply, QLatin1String("a(ua(so))"));
    if (!argument)
        return result;
    argument->beginArray();
    for (int relation = 0; relation < limit && !argument->atEnd(); ++relation) {
        quint32 relationType = 0;
        argument->beginStructure();
        *argument >> relationType;
        if (relationType != type) {
            argument->endStructure(); // the rest of it is passed over whole
            continue;
        }
        argument->beginArray();
        while (int(result.size()) < limit && !argument->atEnd())
            result.push_back(referenceIn(*argument));
        return result;
    }
    return result;
}

std::optional<StateChange> stateChange(const QDBusMessage &signal)
{
    if (signal.type() != QDBusMessage::SignalMessage
        || !signal.signature().startsWith(QLatin1String("si")))
        return std::nullopt;
    const QList<QVariant> arguments = signal.arguments();
    const std::optional<QString> state =
        arguments.size() >= 2 ? exactly<QString>(arguments[0]) : std::nullopt;
    const std::optional<qint32> set = state ? exactly<qint32>(arguments[1]) : std::nullopt;
    if (!set)
        return std::nullopt;
    return StateChange{bounded(*state), *set == 1};
}

} // namespace tavelrow::BusAnswer
