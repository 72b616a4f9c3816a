#include "FeedFixtures.h"
#include "MoreAppsKit/MoreAppsHttp.h"
#include "MoreAppsKit/MoreAppsLoader.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace MoreAppsKit;
using namespace fixtures;

namespace {

// A plain HTTP server on 127.0.0.1 that hands each request's head to a
// script. Every connection it opens is closed with it.
class LoopbackServer : public QObject {
public:
    using Script = std::function<void(QTcpSocket *socket, const QByteArray &head)>;

    explicit LoopbackServer(Script script) : m_script(std::move(script))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
                    *buffer += socket->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end);
                    buffer->remove(0, end + 4);
                    heads << head;
                    m_script(socket, head);
                });
            }
        });
    }

    QString url(const QString &path, const QString &host = "127.0.0.1") const
    {
        return QString("http://%1:%2%3").arg(host).arg(m_server.serverPort()).arg(path);
    }

    // Header lines of the n-th request, names in lower case.
    QMap<QByteArray, QByteArray> headers(int n) const
    {
        QMap<QByteArray, QByteArray> out;
        const QList<QByteArray> lines = heads.at(n).split('\n');
        for (int i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                out.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        return out;
    }

    QList<QByteArray> heads;

private:
    QTcpServer m_server;
    Script m_script;
};

QByteArray response(const QByteArray &status, const QByteArray &body, const QByteArray &extra = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n" + extra + "\r\n" + body;
}

TransportReply send(const HttpRequest &request, int resourceTimeoutMs = 10000)
{
    QFuture<TransportReply> future = MoreAppsHttp::transport(resourceTimeoutMs)(request);
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20000));
    return future.isFinished() ? future.result() : TransportReply{};
}

HttpRequest get(const QString &url, int timeoutMs = 5000, HeaderList headers = {})
{
    HttpRequest request;
    request.url = QUrl(url);
    request.timeoutMs = timeoutMs;
    request.headers = std::move(headers);
    return request;
}

const QByteArray feedBytes = toJson(feedOf({entry("one")}));

} // namespace

TEST(HttpTransport, SendsTheHeadersAndNeverKeepsCookies)
{
    LoopbackServer server([](QTcpSocket *socket, const QByteArray &) {
        socket->write(response("200 OK", feedBytes,
                               "ETag: \"v1\"\r\nSet-Cookie: visitor=42; Path=/\r\n"));
    });
    const HeaderList headers{{"Accept", "application/json"}, {"If-None-Match", "\"v0\""}};

    const TransportReply first = send(get(server.url("/mac/more-apps.json"), 5000, headers));
    ASSERT_TRUE(first.response.has_value());
    EXPECT_EQ(first.response->statusCode, 200);
    EXPECT_EQ(first.body, feedBytes);
    EXPECT_EQ(first.response->url, QUrl(server.url("/mac/more-apps.json")));
    EXPECT_EQ(MoreAppsLoader::headerValue(*first.response, "etag"), QString("\"v1\""));

    ASSERT_TRUE(send(get(server.url("/mac/more-apps.json"), 5000, headers)).response.has_value());
    ASSERT_EQ(server.heads.size(), 2);
    EXPECT_TRUE(server.heads[0].startsWith("GET /mac/more-apps.json HTTP/1.1"));
    for (int i = 0; i < 2; ++i) {
        const auto seen = server.headers(i);
        EXPECT_EQ(seen.value("accept"), "application/json");
        EXPECT_EQ(seen.value("if-none-match"), "\"v0\"");
        EXPECT_FALSE(seen.contains("cookie")) << i;
    }
}

TEST(HttpTransport, StatusAnswersAreRepliesNotFailures)
{
    LoopbackServer server([](QTcpSocket *socket, const QByteArray &head) {
        if (head.startsWith("GET /missing"))
            socket->write(response("404 Not Found", "{}"));
        else
            socket->write("HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\n\r\n");
    });
    const TransportReply missing = send(get(server.url("/missing")));
    ASSERT_TRUE(missing.response.has_value());
    EXPECT_EQ(missing.response->statusCode, 404);

    const TransportReply same = send(get(server.url("/same")));
    ASSERT_TRUE(same.response.has_value());
    EXPECT_EQ(same.response->statusCode, 304);
}

TEST(HttpTransport, FollowsRedirectsOnlyWithinTheSameHost)
{
    LoopbackServer *self = nullptr;
    LoopbackServer server([&](QTcpSocket *socket, const QByteArray &head) {
        if (head.startsWith("GET /moved"))
            socket->write("HTTP/1.1 301 Moved\r\nLocation: /mac/more-apps.json\r\nContent-Length: 0\r\n\r\n");
        else if (head.startsWith("GET /away"))
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + self->url("/mac/more-apps.json", "localhost").toUtf8()
                          + "\r\nContent-Length: 0\r\n\r\n");
        else
            socket->write(response("200 OK", feedBytes));
    });
    self = &server;

    const TransportReply moved = send(get(server.url("/moved")));
    ASSERT_TRUE(moved.response.has_value());
    EXPECT_EQ(moved.response->statusCode, 200);
    EXPECT_EQ(moved.response->url, QUrl(server.url("/mac/more-apps.json")));

    const int before = int(server.heads.size());
    const TransportReply away = send(get(server.url("/away")));
    EXPECT_FALSE(away.response.has_value() && away.response->statusCode == 200);
    EXPECT_EQ(server.heads.size(), before + 1); // the other host was never asked
}

TEST(HttpTransport, FailsWhenTheServerStallsOrTrickles)
{
    LoopbackServer silent([](QTcpSocket *, const QByteArray &) {});
    EXPECT_FALSE(send(get(silent.url("/feed"), 300)).response.has_value());

    // Bytes keep coming, so the per-request limit never trips; the whole
    // transfer still has to end in time.
    LoopbackServer trickle([](QTcpSocket *socket, const QByteArray &) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        auto *drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        drip->start(50);
    });
    EXPECT_FALSE(send(get(trickle.url("/feed"), 2000), 600).response.has_value());
}

TEST(HttpTransport, CutsOffBodiesLargerThanAFeedMayBe)
{
    const QByteArray big(MoreAppsValidator::maxBytes + 1, ' ');
    LoopbackServer server([&](QTcpSocket *socket, const QByteArray &head) {
        if (head.startsWith("GET /declared"))
            socket->write(response("200 OK", big));
        else // no length given: only counting the bytes can stop it
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
    });
    EXPECT_FALSE(send(get(server.url("/declared"))).response.has_value());
    EXPECT_FALSE(send(get(server.url("/undeclared"))).response.has_value());

    const QByteArray exact(MoreAppsValidator::maxBytes, ' ');
    LoopbackServer fits([&](QTcpSocket *socket, const QByteArray &) {
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + exact);
        socket->disconnectFromHost();
    });
    const TransportReply ok = send(get(fits.url("/feed")));
    ASSERT_TRUE(ok.response.has_value());
    EXPECT_EQ(ok.body.size(), MoreAppsValidator::maxBytes);
}
