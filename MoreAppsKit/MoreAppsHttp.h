#pragma once

#include "MoreAppsKit/HttpExchange.h"
#include "MoreAppsKit/MoreAppsLoader.h"
#include "MoreAppsKit/MoreAppsValidator.h"

class QNetworkAccessManager;

namespace MoreAppsKit::MoreAppsHttp {

// The process-wide HTTP client, made on first use in the calling thread: no
// cache, a cookie jar that keeps nothing.
QNetworkAccessManager *httpClient();

// The real transport over httpClient(). Each request: no cookies sent or
// kept, no cached answer used or stored, redirects followed only within the
// same scheme, host and port; it fails when no data arrives for the
// request's time-out, when the whole transfer takes longer than
// resourceTimeoutMs, or as soon as the body grows past maxBodyBytes.
Transport transport(int resourceTimeoutMs = MoreAppsLoader::resourceTimeout * 1000,
                    qint64 maxBodyBytes = MoreAppsValidator::maxBytes);

} // namespace MoreAppsKit::MoreAppsHttp
