#include "FakeMenuApplication.h"

#include <QThread>

#include <atspi/atspi-constants.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

struct Reference {
    QString bus;
    QDBusObjectPath path;
};
struct Rectangle {
    int x = 0, y = 0, width = 0, height = 0;
};
struct OneNumber {
    int value = 0;
};
struct Relation {
    uint type = 0;
    QList<Reference> targets;
};

QDBusArgument &operator<<(QDBusArgument &out, const Reference &r)
{
    out.beginStructure();
    out << r.bus << r.path;
    out.endStructure();
    return out;
}
const QDBusArgument &operator>>(const QDBusArgument &in, Reference &r)
{
    in.beginStructure();
    in >> r.bus >> r.path;
    in.endStructure();
    return in;
}
QDBusArgument &operator<<(QDBusArgument &out, const Rectangle &r)
{
    out.beginStructure();
    out << r.x << r.y << r.width << r.height;
    out.endStructure();
    return out;
}
const QDBusArgument &operator>>(const QDBusArgument &in, Rectangle &r)
{
    in.beginStructure();
    in >> r.x >> r.y >> r.width >> r.height;
    in.endStructure();
    return in;
}
QDBusArgument &operator<<(QDBusArgument &out, const OneNumber &n)
{
    out.beginStructure();
    out << n.value;
    out.endStructure();
    return out;
}
const QDBusArgument &operator>>(const QDBusArgument &in, OneNumber &n)
{
    in.beginStructure();
    in >> n.value;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const Relation &r)
{
    out.beginStructure();
    out << r.type << r.targets;
    out.endStructure();
    return out;
}
const QDBusArgument &operator>>(const QDBusArgument &in, Relation &r)
{
    in.beginStructure();
    in >> r.type >> r.targets;
    in.endStructure();
    return in;
}

} // namespace

Q_DECLARE_METATYPE(Reference)
Q_DECLARE_METATYPE(Relation)
Q_DECLARE_METATYPE(Rectangle)
Q_DECLARE_METATYPE(OneNumber)

namespace tavelrow::live {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// What a call asks: the method, or the property it gets.
QString askedFor(const QDBusMessage &call)
{
    if (call.interface() == propertiesInterface && call.member() == QLatin1String("Get")
        && call.arguments().size() == 2)
        return call.arguments()[1].toString();
    return call.member();
}

QList<uint> stateWords(std::initializer_list<AtspiStateType> states)
{
    quint64 set = 0;
    for (AtspiStateType s : states)
        set |= quint64(1) << unsigned(s);
    return {uint(set & 0xffffffffu), uint(set >> 32)};
}

} // namespace

FakeMenuApplication::FakeMenuApplication(int entries)
    : m_entries(entries)
{
    static const bool registered = [] {
        qDBusRegisterMetaType<Reference>();
        qDBusRegisterMetaType<QList<Reference>>();
        qDBusRegisterMetaType<Rectangle>();
        qDBusRegisterMetaType<OneNumber>();
        qDBusRegisterMetaType<Relation>();
        qDBusRegisterMetaType<QList<Relation>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    Q_UNUSED(registered);
}

FakeMenuApplication::~FakeMenuApplication()
{
    if (m_connection.isConnected())
        m_connection.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
}

bool FakeMenuApplication::serveOn(const QDBusConnection &connection)
{
    m_connection = connection;
    return m_connection.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
}

void FakeMenuApplication::sayShowing(const QString &path)
{
    QDBusMessage word = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    word << QStringLiteral("showing") << 1 << 0 << QVariant::fromValue(QDBusVariant(0))
         << QVariantMap();
    m_connection.send(word);
}

void FakeMenuApplication::answerLate(int ms)
{
    const QMutexLocker locker(&m_lock);
    m_lateMs = ms;
}

void FakeMenuApplication::answer(const QString &what, Answer answer)
{
    const QMutexLocker locker(&m_lock);
    m_answers.insert(what, std::move(answer));
}

int FakeMenuApplication::asked(const QString &what) const
{
    const QMutexLocker locker(&m_lock);
    return m_asked.value(what);
}

int FakeMenuApplication::asked(const QString &what, const QString &path) const
{
    const QMutexLocker locker(&m_lock);
    return m_asked.value(what + QLatin1Char(' ') + path);
}

FakeMenuApplication::Answer FakeMenuApplication::with(const QList<QVariant> &values)
{
    return [values](const QDBusMessage &) { return std::optional(values); };
}

FakeMenuApplication::Answer FakeMenuApplication::silence()
{
    return [](const QDBusMessage &) { return std::optional<QList<QVariant>>(); };
}

QVariant FakeMenuApplication::property(const QVariant &value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

QVariant FakeMenuApplication::reference(const QString &bus, const QString &path)
{
    return QVariant::fromValue(Reference{bus, QDBusObjectPath(path)});
}

QVariant FakeMenuApplication::references(const QStringList &paths)
{
    QList<Reference> list;
    list.reserve(paths.size());
    for (const QString &p : paths)
        list.append(Reference{QString(), QDBusObjectPath(p)});
    return QVariant::fromValue(list);
}

QVariant FakeMenuApplication::rectangle(int x, int y, int width, int height)
{
    return QVariant::fromValue(Rectangle{x, y, width, height});
}

QVariant FakeMenuApplication::oneNumber(int value)
{
    return QVariant::fromValue(OneNumber{value});
}

QVariant FakeMenuApplication::attributes(const QMap<QString, QString> &values)
{
    return QVariant::fromValue(values);
}

QVariant FakeMenuApplication::relations(uint type, const QStringList &paths)
{
    Relation relation{type, {}};
    for (const QString &p : paths)
        relation.targets.append(Reference{QString(), QDBusObjectPath(p)});
    return QVariant::fromValue(QList<Relation>{relation});
}

QString FakeMenuApplication::introspect(const QString &) const
{
    return {};
}

bool FakeMenuApplication::handleMessage(const QDBusMessage &message,
                                        const QDBusConnection &connection)
{
    const QString what = askedFor(message);
    Answer answer;
    int lateMs = 0;
    {
        const QMutexLocker locker(&m_lock);
        ++m_asked[what];
        ++m_asked[what + QLatin1Char(' ') + message.path()];
        answer = m_answers.value(what, m_answers.value(QStringLiteral("*")));
        lateMs = m_lateMs;
    }
    if (lateMs > 0)
        QThread::msleep(lateMs);
    if (!answer && !knows(what)) {
        connection.send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                     QStringLiteral("Not here")));
        return true;
    }
    const std::optional<QList<QVariant>> values = answer ? answer(message) : usualAnswer(message);
    if (!values)
        return true;
    connection.send(message.createReply(*values));
    return true;
}

bool FakeMenuApplication::knows(const QString &what)
{
    static const QStringList known = {
        "GetRole",       "Name",           "Description", "GetLocalizedRoleName",
        "GetState",      "GetExtents",     "Parent",      "GetChildren",
        "GetAttributes", "GetRelationSet", "GetText",     "CharacterCount"};
    return known.contains(what);
}

// A menu of entries laid one below the other, as a well-behaved application
// tells it.
std::optional<QList<QVariant>> FakeMenuApplication::usualAnswer(const QDBusMessage &call) const
{
    const QString path = call.path();
    const QString what = askedFor(call);
    if (const std::optional<QList<QVariant>> form = formAnswer(call))
        return form;
    const bool app = path == QLatin1String("/app");
    const bool menu = path == QLatin1String("/menu");
    const int entry = path.startsWith(QLatin1String("/entry")) ? path.mid(6).toInt() : -1;
    if (what == QLatin1String("GetRole"))
        return QList<QVariant>{uint(app        ? ATSPI_ROLE_APPLICATION
                                        : menu ? ATSPI_ROLE_MENU
                                               : ATSPI_ROLE_MENU_ITEM)};
    if (what == QLatin1String("Name"))
        return QList<QVariant>{property(app        ? QStringLiteral("Fake")
                                            : menu ? QStringLiteral("Menu")
                                                   : QStringLiteral("Entry %1").arg(entry))};
    if (what == QLatin1String("Description"))
        return QList<QVariant>{property(QString())};
    if (what == QLatin1String("GetLocalizedRoleName"))
        return QList<QVariant>{app ? QStringLiteral("application") : QStringLiteral("menu")};
    if (what == QLatin1String("GetState"))
        return QList<QVariant>{QVariant::fromValue(
            app ? stateWords({})
                : stateWords({ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE, ATSPI_STATE_ENABLED}))};
    if (what == QLatin1String("GetExtents"))
        return QList<QVariant>{menu ? rectangle(10, 10, 100, 20 * m_entries)
                                    : rectangle(10, 10 + 20 * entry, 100, 20)};
    if (what == QLatin1String("Parent"))
        return QList<QVariant>{property(reference(QString(),
                                                  app ? QStringLiteral("/org/a11y/atspi/null")
                                                      : menu ? QStringLiteral("/app")
                                                             : QStringLiteral("/menu")))};
    if (what == QLatin1String("GetAttributes"))
        return QList<QVariant>{attributes({{QStringLiteral("toolkit"), QStringLiteral("Fake")}})};
    if (what == QLatin1String("GetRelationSet"))
        return QList<QVariant>{QVariant::fromValue(QList<Relation>())};
    if (what == QLatin1String("GetChildren")) {
        QStringList children;
        if (app)
            children << QStringLiteral("/menu");
        for (int e = 0; menu && e < m_entries; ++e)
            children << QStringLiteral("/entry%1").arg(e);
        return QList<QVariant>{references(children)};
    }
    return std::nullopt;
}

// The form beside the menu; absent for the menu's elements and for what
// the form's elements do not answer.
std::optional<QList<QVariant>> FakeMenuApplication::formAnswer(const QDBusMessage &call) const
{
    const QString path = call.path();
    const QString what = askedFor(call);
    const bool label = path == QLatin1String("/label");
    const bool field = path == QLatin1String("/field");
    const bool search = path == QLatin1String("/search");
    if (!label && !field && !search)
        return std::nullopt;
    // What each shows; a field's is typed in and never to be read.
    const QString text = label ? QStringLiteral("Name:") : QStringLiteral("typed secret");
    if (what == QLatin1String("GetRole"))
        return QList<QVariant>{uint(label ? ATSPI_ROLE_LABEL : ATSPI_ROLE_ENTRY)};
    if (what == QLatin1String("Name"))
        return QList<QVariant>{property(QString())};
    if (what == QLatin1String("GetLocalizedRoleName"))
        return QList<QVariant>{label ? QStringLiteral("label") : QStringLiteral("text")};
    if (what == QLatin1String("GetState")) {
        return QList<QVariant>{QVariant::fromValue(
            label ? stateWords({ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE})
                  : stateWords({ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE, ATSPI_STATE_EDITABLE,
                                ATSPI_STATE_SINGLE_LINE}))};
    }
    if (what == QLatin1String("GetExtents"))
        return QList<QVariant>{label ? rectangle(200, 10, 50, 20)
                                     : rectangle(260, field ? 10 : 40, 120, 20)};
    if (what == QLatin1String("Parent"))
        return QList<QVariant>{property(reference(QString(), QStringLiteral("/app")))};
    if (what == QLatin1String("GetChildren"))
        return QList<QVariant>{references({})};
    if (what == QLatin1String("CharacterCount"))
        return QList<QVariant>{property(int(text.size()))};
    if (what == QLatin1String("GetText") && call.arguments().size() == 2) {
        const int start = call.arguments()[0].toInt();
        const int end = call.arguments()[1].toInt();
        return QList<QVariant>{text.mid(start, end < 0 ? -1 : end - start)};
    }
    if (what == QLatin1String("GetAttributes")) {
        QMap<QString, QString> values{{QStringLiteral("toolkit"), QStringLiteral("Fake")}};
        if (search) {
            values.insert(QStringLiteral("placeholder-text"), QStringLiteral("Search files"));
            values.insert(QStringLiteral("xml-roles"), QStringLiteral("searchbox"));
        }
        return QList<QVariant>{attributes(values)};
    }
    if (what == QLatin1String("GetRelationSet")) {
        return QList<QVariant>{
            field ? relations(ATSPI_RELATION_LABELLED_BY, {QStringLiteral("/label")})
                  : QVariant::fromValue(QList<Relation>())};
    }
    return std::nullopt;
}

} // namespace tavelrow::live
