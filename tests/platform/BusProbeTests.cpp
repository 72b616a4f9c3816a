// Asking a D-Bus server whether it answers at all, with a time limit.
#include "platform/atspi/BusProbe.h"
#include "support/LiveSession.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <memory>

namespace tavelrow {
namespace {

// A unix socket that takes connections and, when `replies`, answers the
// start of the handshake as a D-Bus server does.
std::unique_ptr<QLocalServer> serve(const QString &name, bool replies, bool abstract = false)
{
    auto server = std::make_unique<QLocalServer>();
    if (abstract)
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(name))
        return nullptr;
    QObject::connect(
        server.get(), &QLocalServer::newConnection, server.get(), [s = server.get(), replies] {
            while (QLocalSocket *client = s->nextPendingConnection()) {
                QObject::connect(client, &QLocalSocket::readyRead, client, [client, replies] {
                    client->readAll();
                    if (replies)
                        client->write("REJECTED EXTERNAL\r\n");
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
    const auto answeringServer = serve(answering, true);
    const auto silentServer = serve(silent, false);
    const auto abstractServer = serve(abstractName, true, true);
    ASSERT_TRUE(answeringServer && silentServer && abstractServer);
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(probe(c.address, 1000), c.answers);
    }
}

} // namespace
} // namespace tavelrow
