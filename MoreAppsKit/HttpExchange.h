#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace MoreAppsKit {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One GET request as the loader wants it sent.
struct HttpRequest {
    QUrl url;
    HeaderList headers;
    // The request fails when no data arrives for this long.
    int timeoutMs = 0;

    // The value of a header, by name ignoring case; empty when absent.
    QByteArray header(const QByteArray &name) const;
};

struct HttpResponse {
    // The final address, after any redirect that was followed.
    QUrl url;
    int statusCode = 0;
    HeaderList headers;
};

struct TransportReply {
    // Absent when the request failed or the answer was not HTTP.
    std::optional<HttpResponse> response;
    QByteArray body;
};

// Performs one request; the future finishes with the reply.
using Transport = std::function<QFuture<TransportReply>(const HttpRequest &)>;

} // namespace MoreAppsKit
