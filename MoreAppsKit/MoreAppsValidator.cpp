#include "MoreAppsKit/MoreAppsValidator.h"

#include "MoreAppsKit/MoreAppsHosts.h"
#include "MoreAppsKit/UrlParts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace MoreAppsKit {

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString characterPrefix(const QString &text, qsizetype n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

bool hasNonSlugCharacter(const QString &text)
{
    for (QChar c : text) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        if (!ok)
            return true;
    }
    return false;
}

bool isSlug(const QString &text)
{
    return !text.isEmpty() && characterCount(text) <= 60 && !text.startsWith(QLatin1Char('-'))
        && !hasNonSlugCharacter(text);
}

namespace MoreAppsValidator {

const QSet<QString> &tintNames()
{
    static const QSet<QString> names{
        "red",    "orange", "yellow", "green", "mint",  "teal", "cyan",
        "blue",   "indigo", "purple", "pink",  "brown", "gray",
    };
    return names;
}

namespace {

// Calls f with each Unicode scalar; a lone surrogate is passed as itself.
template <typename F>
bool allScalars(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text.at(i).unicode();
        if (QChar::isHighSurrogate(scalar) && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!f(scalar))
            return false;
    }
    return true;
}

bool isForbiddenInText(char32_t scalar)
{
    if (QChar::isSurrogate(scalar))
        return true;
    switch (QChar::category(scalar)) {
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

bool hostIsAllowed(const QString &host)
{
    const QString maker = MoreAppsHosts::makerHost();
    const QString store = MoreAppsHosts::outsideStoreDomain();
    if (host == maker || host == QStringLiteral("www.") + maker
        || host == MoreAppsHosts::appStoreHost() || host == store)
        return true;
    const QString suffix = QLatin1Char('.') + store;
    return host.endsWith(suffix) && host.size() > suffix.size();
}

bool isBundleIdCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool isSymbolCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char('.');
}

bool isLanguageCode(const QString &code)
{
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](QChar c) {
               return c >= QLatin1Char('a') && c <= QLatin1Char('z');
           });
}

// JSON reading: any missing required key or wrong type ends the decode.
struct NotAFeed {};

QString requiredString(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        throw NotAFeed{};
    return v.toString();
}

std::optional<QString> optionalString(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw NotAFeed{};
    return v.toString();
}

QJsonObject requiredObject(const QJsonValue &v)
{
    if (!v.isObject())
        throw NotAFeed{};
    return v.toObject();
}

int requiredInt(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        throw NotAFeed{};
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        throw NotAFeed{};
    return static_cast<int>(d);
}

MoreAppsEntry readEntry(const QJsonObject &o)
{
    MoreAppsEntry entry;
    entry.id = requiredString(o, "id");
    entry.name = requiredString(o, "name");
    entry.detail = requiredString(o, "detail");
    entry.symbol = requiredString(o, "symbol");
    entry.tint = requiredString(o, "tint");
    entry.url = requiredString(o, "url");
    entry.bundleId = optionalString(o, "bundleId");
    const QJsonValue localized = o.value(QLatin1String("localized"));
    if (!localized.isUndefined() && !localized.isNull()) {
        QMap<QString, MoreAppsEntry::Localized> map;
        const QJsonObject languages = requiredObject(localized);
        for (auto it = languages.begin(); it != languages.end(); ++it) {
            const QJsonObject texts = requiredObject(it.value());
            map.insert(it.key(), {optionalString(texts, "name"), optionalString(texts, "detail")});
        }
        entry.localized = map;
    }
    return entry;
}

MoreAppsFeed readFeed(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw NotAFeed{};
    const QJsonObject root = document.object();
    MoreAppsFeed feed;
    feed.schema = requiredInt(root, "schema");
    const QJsonValue apps = root.value(QLatin1String("apps"));
    if (!apps.isArray())
        throw NotAFeed{};
    for (const QJsonValue &entry : apps.toArray())
        feed.apps << readEntry(requiredObject(entry));
    return feed;
}

} // namespace

bool isCleanText(const QString &text, int limit)
{
    if (characterCount(text) > limit)
        return false;
    const bool blank = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    });
    if (blank)
        return false;
    return allScalars(text, [](char32_t s) { return !isForbiddenInText(s); });
}

bool isAllowedURL(const QString &text)
{
    if (characterCount(text) > 200)
        return false;
    if (text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('#')))
        return false;
    const bool spaced = !allScalars(text, [](char32_t s) { return s >= 0x20 && !QChar::isSpace(s); });
    if (spaced)
        return false;
    const std::optional<UrlParts> parts = UrlParts::parse(text);
    if (!parts)
        return false;
    if (parts->scheme != QStringLiteral("https"))
        return false;
    if (!parts->host || parts->host->isEmpty())
        return false;
    if (parts->userInfo || parts->port || parts->query || parts->fragment)
        return false;
    return hostIsAllowed(parts->host->toLower());
}

void validate(const MoreAppsFeed &feed)
{
    if (feed.schema != 1)
        throw MoreAppsError::schema(feed.schema);
    if (feed.apps.size() < 1 || feed.apps.size() > maxApps)
        throw MoreAppsError::count(int(feed.apps.size()));

    QSet<QString> seen;
    for (const MoreAppsEntry &app : feed.apps) {
        const QString &id = app.id;
        if (!isSlug(id))
            throw MoreAppsError::invalid(QStringLiteral("id ") + characterPrefix(id, 60));
        if (seen.contains(id))
            throw MoreAppsError::invalid(QStringLiteral("duplicate id ") + id);
        seen.insert(id);

        if (app.bundleId) {
            const QString &b = *app.bundleId;
            if (b.isEmpty() || b.size() > 100 || !std::all_of(b.begin(), b.end(), isBundleIdCharacter))
                throw MoreAppsError::invalid(QStringLiteral("bundleId of ") + id);
        }
        if (!isCleanText(app.name, 40))
            throw MoreAppsError::invalid(QStringLiteral("name of ") + id);
        if (!isCleanText(app.detail, 120))
            throw MoreAppsError::invalid(QStringLiteral("detail of ") + id);
        if (app.symbol.isEmpty() || app.symbol.size() > 60
            || !std::all_of(app.symbol.begin(), app.symbol.end(), isSymbolCharacter))
            throw MoreAppsError::invalid(QStringLiteral("symbol of ") + id);
        if (!tintNames().contains(app.tint))
            throw MoreAppsError::invalid(QStringLiteral("tint of ") + id);
        if (!isAllowedURL(app.url))
            throw MoreAppsError::invalid(QStringLiteral("url of ") + id);

        if (!app.localized)
            continue;
        for (auto it = app.localized->begin(); it != app.localized->end(); ++it) {
            const QString &code = it.key();
            if (!isLanguageCode(code))
                throw MoreAppsError::invalid(QStringLiteral("language of ") + id);
            if (it->name && !isCleanText(*it->name, 40))
                throw MoreAppsError::invalid(code + QStringLiteral(" name of ") + id);
            if (it->detail && !isCleanText(*it->detail, 120))
                throw MoreAppsError::invalid(code + QStringLiteral(" detail of ") + id);
        }
    }
}

MoreAppsFeed decode(const QByteArray &bytes)
{
    if (bytes.size() > maxBytes)
        throw MoreAppsError::tooLarge();
    MoreAppsFeed feed;
    try {
        feed = readFeed(bytes);
    } catch (const NotAFeed &) {
        throw MoreAppsError::notJSON();
    }
    validate(feed);
    return feed;
}

} // namespace MoreAppsValidator
} // namespace MoreAppsKit
