#include "MoreAppsKit/MoreAppsLoader.h"

#include "MoreAppsKit/KitResources.h"
#include "MoreAppsKit/MoreAppsHosts.h"
#include "MoreAppsKit/MoreAppsHttp.h"
#include "MoreAppsKit/MoreAppsValidator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MoreAppsKit {

double systemNow()
{
    using namespace std::chrono;
    const double unixSeconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return unixSeconds - 978307200.0;
}

MoreAppsLoader::MoreAppsLoader(QUrl feedURL, QString cacheDirectory,
                               std::function<std::optional<QByteArray>()> bundled, Clock now,
                               Transport transport)
    : feedURL(std::move(feedURL)), cacheDirectory(std::move(cacheDirectory)),
      bundled(std::move(bundled)), now(std::move(now)), transport(std::move(transport))
{
}

MoreAppsLoader MoreAppsLoader::makeDefault(const QString &appId)
{
    return MoreAppsLoader(defaultFeedURL(), defaultCacheDirectory(appId), &bundledFeed,
                          &systemNow, MoreAppsHttp::transport());
}

const QUrl &MoreAppsLoader::defaultFeedURL()
{
    static const QUrl url(QStringLiteral("https://") + MoreAppsHosts::makerHost()
                          + QStringLiteral("/mac/more-apps.json"));
    return url;
}

QString MoreAppsLoader::defaultCacheDirectory(const QString &appId)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString app = appId.isEmpty() ? QStringLiteral("MoreAppsKit") : appId;
    return base + QLatin1Char('/') + app + QStringLiteral("/MoreApps");
}

std::optional<QByteArray> MoreAppsLoader::bundledFeed()
{
    QFile file(kitBundle().path() + QStringLiteral("/more-apps.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString MoreAppsLoader::feedPath() const
{
    return cacheDirectory + QStringLiteral("/more-apps.json");
}

QString MoreAppsLoader::metaPath() const
{
    return cacheDirectory + QStringLiteral("/more-apps.meta.json");
}

namespace {

// Anything may stand where a cache file should be: only a regular file (or
// a link to one) is read, and only up to one byte past the limit. Opening
// without blocking keeps a named pipe from holding the caller until some
// writer comes; the type check then turns it away.
std::optional<QByteArray> readFile(const QString &path, qint64 maxBytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<MoreAppsFeed> decodeQuietly(const QByteArray &bytes)
{
    try {
        return MoreAppsValidator::decode(bytes);
    } catch (const MoreAppsError &) {
        return std::nullopt;
    }
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// One JSON value in compact form, with "/" escaped as the usual encoders do.
QByteArray jsonValue(const QJsonValue &value)
{
    QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    array = array.mid(1, array.size() - 2);
    return array.replace("/", "\\/");
}

} // namespace

std::optional<MoreAppsFeed> MoreAppsLoader::readCache() const
{
    // A cached copy larger than any valid feed is not read whole.
    const std::optional<QByteArray> bytes = readFile(feedPath(), MoreAppsValidator::maxBytes);
    if (!bytes)
        return std::nullopt;
    return decodeQuietly(*bytes);
}

std::optional<MoreAppsFeed> MoreAppsLoader::readBundled() const
{
    if (!bundled)
        return std::nullopt;
    const std::optional<QByteArray> bytes = bundled();
    if (!bytes)
        return std::nullopt;
    return decodeQuietly(*bytes);
}

std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> MoreAppsLoader::loadLocal() const
{
    if (auto feed = readCache())
        return {std::move(feed), MoreAppsSource::cache};
    if (auto feed = readBundled())
        return {std::move(feed), MoreAppsSource::bundled};
    return {std::nullopt, MoreAppsSource::none};
}

std::optional<QByteArray> MoreAppsLoader::encodeMeta(const Meta &meta)
{
    QByteArrayList fields;
    if (meta.etag)
        fields << "\"etag\":" + jsonValue(*meta.etag);
    if (meta.lastModified)
        fields << "\"lastModified\":" + jsonValue(*meta.lastModified);
    if (meta.checkedAt) {
        if (!std::isfinite(*meta.checkedAt))
            return std::nullopt;
        fields << "\"checkedAt\":" + jsonValue(*meta.checkedAt);
    }
    return "{" + fields.join(',') + "}";
}

std::optional<MoreAppsLoader::Meta> MoreAppsLoader::decodeMeta(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    Meta meta;
    for (auto [key, field] : {std::pair{"etag", &meta.etag}, std::pair{"lastModified", &meta.lastModified}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isString())
            return std::nullopt;
        *field = v.toString();
    }
    const QJsonValue checked = o.value(QLatin1String("checkedAt"));
    if (!checked.isUndefined() && !checked.isNull()) {
        if (!checked.isDouble())
            return std::nullopt;
        meta.checkedAt = checked.toDouble();
    }
    return meta;
}

std::optional<MoreAppsLoader::Meta> MoreAppsLoader::readMeta() const
{
    const std::optional<QByteArray> bytes = readFile(metaPath(), 64 * 1024);
    if (!bytes)
        return std::nullopt;
    return decodeMeta(*bytes);
}

void MoreAppsLoader::writeMeta(const Meta &meta) const
{
    QDir().mkpath(cacheDirectory);
    if (const std::optional<QByteArray> bytes = encodeMeta(meta))
        writeAtomically(metaPath(), *bytes);
}

bool MoreAppsLoader::isDue() const
{
    const std::optional<Meta> meta = readMeta();
    if (!meta || !meta->checkedAt)
        return true;
    const double elapsed = (now ? now() : systemNow()) - *meta->checkedAt;
    return elapsed >= checkInterval || elapsed < 0;
}

namespace {

// 1 to 200 printable ASCII characters: safe to keep, and to send back.
bool isUsableHeaderValue(const QString &value)
{
    if (value.isEmpty() || value.size() > 200)
        return false;
    return std::all_of(value.begin(), value.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
    });
}

} // namespace

std::optional<QString> MoreAppsLoader::headerValue(const HttpResponse &response,
                                                   const QByteArray &name)
{
    for (const auto &[key, value] : response.headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString text = QString::fromLatin1(value);
        if (!isUsableHeaderValue(text))
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

QFuture<std::optional<MoreAppsFeed>> MoreAppsLoader::refresh() const
{
    using Result = std::optional<MoreAppsFeed>;
    if (!isDue())
        return QtFuture::makeReadyFuture(Result{});

    Meta meta = readMeta().value_or(Meta{});
    meta.checkedAt = now ? now() : systemNow();
    writeMeta(meta);

    HttpRequest request;
    request.url = feedURL;
    request.timeoutMs = requestTimeout * 1000;
    request.headers << std::pair{QByteArray("Accept"), QByteArray("application/json")};
    // The stored validators were checked when they arrived, but the file may
    // have been edited since: only a value that could have been stored goes
    // back into a request.
    if (readCache()) {
        if (meta.etag && isUsableHeaderValue(*meta.etag))
            request.headers << std::pair{QByteArray("If-None-Match"), meta.etag->toLatin1()};
        if (meta.lastModified && isUsableHeaderValue(*meta.lastModified))
            request.headers << std::pair{QByteArray("If-Modified-Since"), meta.lastModified->toLatin1()};
    }

    if (!transport)
        return QtFuture::makeReadyFuture(Result{});

    const MoreAppsLoader loader = *this;
    return transport(request)
        .then([loader, meta](const TransportReply &reply) -> Result {
            if (!reply.response)
                return std::nullopt;
            const HttpResponse &response = *reply.response;
            if (!response.url.isEmpty()) {
                if (response.url.scheme() != QStringLiteral("https")
                    || response.url.host().toLower() != loader.feedURL.host().toLower())
                    return std::nullopt;
            }
            if (response.statusCode != 200)
                return std::nullopt;
            Result feed = decodeQuietly(reply.body);
            if (!feed)
                return std::nullopt;

            if (!QDir().mkpath(loader.cacheDirectory))
                return feed;
            if (!writeAtomically(loader.feedPath(), reply.body))
                return feed;
            Meta updated = meta;
            updated.etag = headerValue(response, "ETag");
            updated.lastModified = headerValue(response, "Last-Modified");
            loader.writeMeta(updated);
            return feed;
        })
        .onFailed([] { return Result{}; })
        .onCanceled([] { return Result{}; });
}

} // namespace MoreAppsKit
