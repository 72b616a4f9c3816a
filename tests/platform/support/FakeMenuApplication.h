#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QVariant>

#include <functional>
#include <optional>

namespace tavelrow::live {

// An application that shows a menu over the accessibility interfaces, on a
// D-Bus connection of the test's: /menu, held by /app, with the entries
// /entry0, /entry1... Beside the menu, /app holds a form named only in
// ways other than the elements' names: /label, a label that shows "Name:"
// through its text alone; /field, a field labelled by /label; /search, a
// search field named by its placeholder. Each of its answers can be
// swapped for another, of any type or size, or for none, to see how a
// reader takes it.
class FakeMenuApplication : public QDBusVirtualObject {
public:
    // What to answer a call with; absent: no answer at all.
    using Answer = std::function<std::optional<QList<QVariant>>(const QDBusMessage &call)>;

    explicit FakeMenuApplication(int entries = 3);
    ~FakeMenuApplication() override;

    // Serves every path on `connection` (a bus or a peer).
    bool serveOn(const QDBusConnection &connection);
    // Says, as applications do, that `path` came on the screen.
    void sayShowing(const QString &path = QStringLiteral("/menu"));

    // Answers `what` (a method such as "GetChildren", a property such as
    // "Parent", or "*" for everything else) with `answer` from now on, for
    // every element.
    void answer(const QString &what, Answer answer);
    // How often `what` was asked, of any element or of the one at `path`.
    int asked(const QString &what) const;
    int asked(const QString &what, const QString &path) const;
    // Answers every call only `ms` after it came, as a program on a busy
    // machine does.
    void answerLate(int ms);

    // Answers of a given type, for `answer`.
    static Answer with(const QList<QVariant> &values);
    static Answer silence();
    // A variant holding `value`, as properties are answered.
    static QVariant property(const QVariant &value);
    // The D-Bus types the accessibility interfaces use, and some they do not.
    static QVariant reference(const QString &bus, const QString &path); // (so)
    static QVariant references(const QStringList &paths); // a(so)
    static QVariant rectangle(int x, int y, int width, int height); // (iiii)
    static QVariant oneNumber(int value); // (i)
    static QVariant attributes(const QMap<QString, QString> &values); // a{ss}
    // Relations of one type to the elements at `paths` (a(ua(so))).
    static QVariant relations(uint type, const QStringList &paths);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    // Whether it answers `what` at all; anything else is an unknown method.
    static bool knows(const QString &what);
    std::optional<QList<QVariant>> usualAnswer(const QDBusMessage &call) const;
    std::optional<QList<QVariant>> formAnswer(const QDBusMessage &call) const;

    int m_entries;
    QDBusConnection m_connection{QString()};
    mutable QMutex m_lock;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_asked;
    int m_lateMs = 0;
};

} // namespace tavelrow::live
