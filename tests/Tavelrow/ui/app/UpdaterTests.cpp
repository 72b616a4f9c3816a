// The update check against an HTTP server on the loopback interface.
#include "Tavelrow/ui/app/Updater.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavelrow {
namespace {

using namespace std::chrono_literals;

// Answers every request with one status line, or never when `status` is 0;
// a GET with `getStatus` when one is given.
class StatusServer : public QObject {
public:
    explicit StatusServer(int status, int getStatus = 0)
        : m_status(status)
        , m_getStatus(getStatus)
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    heads << buffer->left(end);
                    buffer->remove(0, end + 4);
                    const bool get = heads.last().startsWith("GET ");
                    const int status = get && m_getStatus ? m_getStatus : m_status;
                    if (status == 0)
                        return; // keeps the client waiting
                    // A GET gets a body, which nobody needs to read.
                    const QByteArray body = get ? QByteArray(4096, 'x') : QByteArray();
                    socket->write(
                        "HTTP/1.1 " + QByteArray::number(status) + " Whatever\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\nSet-Cookie: id=1\r\n\r\n" + body);
                });
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QString("http://127.0.0.1:%1/linux/update/1.2").arg(m_server.serverPort()));
    }

    QList<QByteArray> heads;

private:
    int m_status;
    int m_getStatus;
    QTcpServer m_server;
};

// A port on which nothing listens.
QUrl refusedUrl()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QString("http://127.0.0.1:%1/linux/update/1.2").arg(port));
}

struct Checked {
    QList<QUrl> opened;
    QList<QPair<QString, QString>> alerts;
    int results() const { return int(opened.size() + alerts.size()); }
};

std::unique_ptr<Updater> makeUpdater(const std::optional<QUrl> &feed, Checked &checked,
                                     std::chrono::milliseconds timeout = 15s)
{
    Updater::Settings settings;
    settings.feed = feed;
    settings.downloadPage = QUrl("https://example.org/tavelrow/download");
    settings.appName = "Steps";
    settings.appVersion = "1.2";
    settings.timeout = timeout;
    return std::make_unique<Updater>(
        settings, [&checked](const QUrl &url) { checked.opened << url; },
        [&checked](const QString &title, const QString &text) { checked.alerts.append({title, text}); });
}

const QPair<QString, QString> upToDate{"You\u2019re up to date", "Steps 1.2 is the newest version."};
const QPair<QString, QString> failed{"Couldn\u2019t check for updates",
                                     "Check your internet connection and try again."};

TEST(Updater, TheFeedsAnswerDecidesBetweenDownloadPageAndTheTwoResults)
{
    const struct {
        int status;
        bool opensPage;
        QPair<QString, QString> alert;
    } cases[] = {
        {200, true, {}},
        {204, true, {}},
        {404, false, upToDate},
        {410, false, upToDate},
        {403, false, failed},
        {500, false, failed},
        // A redirect elsewhere is not followed.
        {301, false, failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        StatusServer server(c.status);
        Checked checked;
        auto updater = makeUpdater(server.url(), checked);
        ASSERT_TRUE(updater->canCheck());
        updater->checkForUpdates();
        EXPECT_TRUE(updater->checking());
        ASSERT_TRUE(QTest::qWaitFor([&] { return checked.results() > 0; }, 10000));
        EXPECT_FALSE(updater->checking());
        ASSERT_EQ(server.heads.size(), 1);
        EXPECT_TRUE(server.heads[0].startsWith("HEAD /linux/update/1.2 HTTP/1.1")) << server.heads[0].data();
        if (c.opensPage) {
            EXPECT_EQ(checked.opened, QList<QUrl>{QUrl("https://example.org/tavelrow/download")});
            EXPECT_TRUE(checked.alerts.isEmpty());
        } else {
            EXPECT_TRUE(checked.opened.isEmpty());
            ASSERT_EQ(checked.alerts.size(), 1);
            EXPECT_EQ(checked.alerts[0], c.alert);
        }
    }
}

TEST(Updater, AServerThatRefusesHeadIsAskedWithGetAndOnlyItsAnswerCounts)
{
    const struct {
        int headStatus;
        int getStatus;
        bool opensPage;
        QPair<QString, QString> alert;
    } cases[] = {
        {405, 200, true, {}},        {501, 200, true, {}},      {405, 404, false, upToDate},
        {501, 410, false, upToDate}, {405, 405, false, failed}, {501, 501, false, failed},
        {405, 500, false, failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("HEAD %1, GET %2").arg(c.headStatus).arg(c.getStatus).toStdString());
        StatusServer server(c.headStatus, c.getStatus);
        Checked checked;
        auto updater = makeUpdater(server.url(), checked);
        updater->checkForUpdates();
        ASSERT_TRUE(QTest::qWaitFor([&] { return checked.results() > 0; }, 10000));
        EXPECT_FALSE(updater->checking());
        ASSERT_EQ(server.heads.size(), 2);
        EXPECT_TRUE(server.heads[0].startsWith("HEAD /linux/update/1.2 HTTP/1.1"))
            << server.heads[0].data();
        EXPECT_TRUE(server.heads[1].startsWith("GET /linux/update/1.2 HTTP/1.1"))
            << server.heads[1].data();
        if (c.opensPage) {
            EXPECT_EQ(checked.opened, QList<QUrl>{QUrl("https://example.org/tavelrow/download")});
            EXPECT_TRUE(checked.alerts.isEmpty());
        } else {
            EXPECT_TRUE(checked.opened.isEmpty());
            EXPECT_EQ(checked.alerts, (QList<QPair<QString, QString>>{c.alert}));
        }
        QTest::qWait(50);
        EXPECT_EQ(checked.results(), 1);
    }
}

TEST(Updater, NoAnswerIsAFailedCheck)
{
    StatusServer silent(0);
    const struct {
        const char *name;
        QUrl feed;
    } cases[] = {{"refused", refusedUrl()}, {"time-out", silent.url()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Checked checked;
        auto updater = makeUpdater(c.feed, checked, 300ms);
        updater->checkForUpdates();
        ASSERT_TRUE(QTest::qWaitFor([&] { return checked.results() > 0; }, 10000));
        EXPECT_EQ(checked.alerts, (QList<QPair<QString, QString>>{failed}));
        EXPECT_FALSE(updater->checking());
    }
}

TEST(Updater, AskingTwiceQuicklySendsOneRequestAndShowsOneResult)
{
    StatusServer server(404);
    Checked checked;
    auto updater = makeUpdater(server.url(), checked);
    updater->checkForUpdates();
    updater->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.results() > 0; }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(server.heads.size(), 1);
    EXPECT_EQ(checked.results(), 1);

    // Once it is over, a new check asks again.
    updater->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.results() == 2; }, 10000));
    EXPECT_EQ(server.heads.size(), 2);
}

TEST(Updater, WithoutAFeedThereIsNoCheck)
{
    Checked checked;
    auto updater = makeUpdater(std::nullopt, checked);
    EXPECT_FALSE(updater->canCheck());
    updater->checkForUpdates();
    EXPECT_FALSE(updater->checking());
    QTest::qWait(50);
    EXPECT_EQ(checked.results(), 0);
}

TEST(Updater, TheNameFallsBackAndAMissingVersionLeavesTwoSpaces)
{
    Updater::Settings settings;
    settings.feed = QUrl("http://127.0.0.1:9/x");
    Updater updater(settings, {}, [](const QString &, const QString &) {});
    EXPECT_EQ(updater.appName(), "This app");
    EXPECT_EQ(updater.upToDateText(), "This app  is the newest version.");
}

} // namespace
} // namespace tavelrow
