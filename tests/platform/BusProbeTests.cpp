// Asking a D-Bus server whether it answers at all, with a time limit.
#include "platform/atspi/BusProbe.h"
#include "support/LiveSession.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <memory>

namespace tavelrow {
namespace {

// How far a fake bus goes through the handshake before it falls silent.
enum class Goes {
    nowhere, // takes the connection, says nothing
    partOfFirstLine, // starts its first answer and stops
    firstLine, // takes us in, then says nothing more
    allButTheAnswer, // goes through the handshake, never answers the greeting
    rejects, // turns every way in down
    all, // as a bus does
};

// The answer a bus gives the greeting it finds whole in `bytes`, taken out
// of them; empty while the greeting is not there whole.
QByteArray answerToGreeting(QByteArray &bytes)
{
    const int needed = bytes.size() >= 16
        ? dbus_message_demarshal_bytes_needed(bytes.constData(), int(bytes.size()))
        : 0;
    if (needed <= 0 || needed > bytes.size())
        return {};
    DBusMessage *hello = dbus_message_demarshal(bytes.constData(), needed, nullptr);
    bytes.remove(0, needed);
    if (!hello)
        return {};
    DBusMessage *answer = dbus_message_new_method_return(hello);
    const char *name = ":1.1";
    dbus_message_append_args(answer, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    dbus_message_set_serial(answer, 1);
    char *marshalled = nullptr;
    int length = 0;
    QByteArray result;
    if (dbus_message_marshal(answer, &marshalled, &length))
        result = QByteArray(marshalled, length);
    dbus_free(marshalled);
    dbus_message_unref(answer);
    dbus_message_unref(hello);
    return result;
}

// A unix socket that takes connections and answers the D-Bus handshake as
// far as `goes` says.
std::unique_ptr<QLocalServer> serve(const QString &name, Goes goes, bool abstract = false)
{
    auto server = std::make_unique<QLocalServer>();
    if (abstract)
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(name))
        return nullptr;
    QObject::connect(
        server.get(), &QLocalServer::newConnection, server.get(), [s = server.get(), goes] {
            while (QLocalSocket *client = s->nextPendingConnection()) {
                auto bytes = std::make_shared<QByteArray>();
                auto begun = std::make_shared<bool>(false);
                QObject::connect(client, &QLocalSocket::readyRead, client, [=] {
                    bytes->append(client->readAll());
                    for (qsizetype end; !*begun && (end = bytes->indexOf("\r\n")) >= 0;) {
                        QByteArray line = bytes->left(end);
                        bytes->remove(0, end + 2);
                        if (line.startsWith('\0'))
                            line.remove(0, 1);
                        if (line.startsWith("AUTH")) {
                            if (goes == Goes::partOfFirstLine)
                                client->write("OK 0123");
                            else if (goes == Goes::rejects)
                                client->write("REJECTED EXTERNAL\r\n");
                            else if (goes != Goes::nowhere)
                                client->write("OK 0123456789abcdef0123456789abcdef\r\n");
                        } else if (line == "NEGOTIATE_UNIX_FD") {
                            if (goes == Goes::allButTheAnswer || goes == Goes::all)
                                client->write("AGREE_UNIX_FD\r\n");
                        } else if (line == "BEGIN") {
                            *begun = true;
                        }
                    }
                    if (*begun && goes == Goes::all)
                        client->write(answerToGreeting(*bytes));
                });
            }
        });
    return server;
}

// The probe runs apart, so that the servers here can answer it.
bool probe(const QString &address, int timeoutMs)
{
    QFuture<bool> asked = QtConcurrent::run([=] { return BusProbe::answers(address, timeoutMs); });
    if (!live::waitUntil([&] { return asked.isFinished(); }, 20000))
        return false;
    return asked.result();
}

TEST(BusProbe, AnswersOnlyForAServerThatReplies)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString answering = folder.filePath(QStringLiteral("answering"));
    const QString silent = folder.filePath(QStringLiteral("silent"));
    const QString missing = folder.filePath(QStringLiteral("missing"));
    const QString abstractName =
        QStringLiteral("tavelrow-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto answeringServer = serve(answering, Goes::all);
    const auto silentServer = serve(silent, Goes::nowhere);
    const auto abstractServer = serve(abstractName, Goes::all, true);
    ASSERT_TRUE(answeringServer && silentServer && abstractServer);
    // Servers that stop somewhere in the handshake.
    std::vector<std::unique_ptr<QLocalServer>> stopping;
    const auto stoppingAt = [&](Goes goes) {
        const QString path = folder.filePath(QStringLiteral("stops%1").arg(int(goes)));
        stopping.push_back(serve(path, goes));
        return stopping.back() ? "unix:path=" + path : QString();
    };
    QString escaped = answering;
    escaped.replace(QLatin1Char('/'), QLatin1String("%2f"));

    const struct {
        const char *what;
        QString address;
        bool answers;
    } cases[] = {
        {"a path", "unix:path=" + answering + ",guid=0123456789abcdef", true},
        {"a server that takes the connection and never replies", "unix:path=" + silent, false},
        {"nothing at the path", "unix:path=" + missing, false},
        {"the first entry missing, the second answering",
         "unix:path=" + missing + ";unix:path=" + answering, true},
        {"an escaped path", "unix:path=" + escaped, true},
        {"an abstract name", "unix:abstract=" + abstractName, true},
        {"no entry", QString(), false},
        {"an entry of another kind, left to the library", "tcp:host=localhost,port=1", true},
        {"a server that starts its first answer and stops", stoppingAt(Goes::partOfFirstLine),
         false},
        {"a server that answers the first line and stops", stoppingAt(Goes::firstLine), false},
        {"a server that never answers the greeting", stoppingAt(Goes::allButTheAnswer), false},
        {"a server that turns every way in down", stoppingAt(Goes::rejects), false},
        {"the session's bus", qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(probe(c.address, 1000), c.answers);
    }
}

} // namespace
} // namespace tavelrow
