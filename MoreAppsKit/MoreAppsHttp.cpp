#include "MoreAppsKit/MoreAppsHttp.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace MoreAppsKit::MoreAppsHttp {

namespace {

class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Errors below the HTTP layer (connection, time-out, abort, refused
// redirect, proxy, broken protocol) mean there is no answer to look at.
bool isTransferFailure(QNetworkReply::NetworkError error)
{
    const int code = error;
    return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}

struct Exchange {
    QPromise<TransportReply> promise;
    QByteArray body;
    bool abandoned = false;
};

void start(QNetworkAccessManager *manager, const HttpRequest &request,
           const std::shared_ptr<Exchange> &exchange, int resourceTimeoutMs, qint64 maxBodyBytes)
{
    QNetworkRequest req(request.url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::SameOriginRedirectPolicy);
    if (request.timeoutMs > 0)
        req.setTransferTimeout(request.timeoutMs);

    QNetworkReply *reply = manager->get(req);

    auto abandon = [exchange, reply] {
        exchange->abandoned = true;
        reply->abort();
    };

    auto *overall = new QTimer(reply);
    overall->setSingleShot(true);
    QObject::connect(overall, &QTimer::timeout, reply, abandon);
    overall->start(resourceTimeoutMs);

    // The body is capped while it arrives, so an oversized answer is never
    // held in memory whole.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [=] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes)
            abandon();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [=] {
        if (exchange->abandoned)
            return;
        exchange->body += reply->read(maxBodyBytes + 1 - exchange->body.size());
        if (exchange->body.size() > maxBodyBytes)
            abandon();
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
        TransportReply out;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!exchange->abandoned && !isTransferFailure(reply->error()) && status.isValid()) {
            exchange->body += reply->read(maxBodyBytes + 1 - exchange->body.size());
            if (exchange->body.size() <= maxBodyBytes) {
                HeaderList headers;
                for (const auto &pair : reply->rawHeaderPairs())
                    headers << std::pair{pair.first, pair.second};
                out.response = HttpResponse{reply->url(), status.toInt(), headers};
                out.body = exchange->body;
            }
        }
        exchange->promise.addResult(out);
        exchange->promise.finish();
        reply->deleteLater();
    });
}

} // namespace

QNetworkAccessManager *httpClient()
{
    static QPointer<QNetworkAccessManager> client;
    if (!client) {
        // Owned by the application object so it goes away before Qt does.
        client = new QNetworkAccessManager(QCoreApplication::instance());
        client->setCookieJar(new NoCookies(client));
        client->setCache(nullptr);
        client->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return client;
}

Transport transport(int resourceTimeoutMs, qint64 maxBodyBytes)
{
    return [resourceTimeoutMs, maxBodyBytes](const HttpRequest &request) {
        auto exchange = std::make_shared<Exchange>();
        exchange->promise.start();
        QFuture<TransportReply> future = exchange->promise.future();
        QNetworkAccessManager *manager = httpClient();
        QMetaObject::invokeMethod(manager, [=] {
            start(manager, request, exchange, resourceTimeoutMs, maxBodyBytes);
        });
        return future;
    };
}

} // namespace MoreAppsKit::MoreAppsHttp
