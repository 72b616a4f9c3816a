#include "MoreAppsKit/UrlParts.h"

namespace MoreAppsKit {

namespace {

bool isAlpha(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHex(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isUnreserved(QChar c)
{
    return isAlpha(c) || isDigit(c) || QStringLiteral("-._~").contains(c);
}

bool isSubDelim(QChar c)
{
    return QStringLiteral("!$&'()*+,;=").contains(c);
}

// Every character is unreserved, a sub-delimiter, one of `extra`, or part of
// a well-formed percent escape.
bool allMadeOf(const QString &text, const QString &extra)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%')) {
            if (i + 2 >= text.size())
                return false;
            if (!isHex(text.at(i + 1)) || !isHex(text.at(i + 2)))
                return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelim(c) && !extra.contains(c))
            return false;
    }
    return true;
}

bool parseHost(const QString &text)
{
    if (text.startsWith(QLatin1Char('['))) {
        if (!text.endsWith(QLatin1Char(']')) || text.size() < 3)
            return false;
        const QString inside = text.mid(1, text.size() - 2);
        for (QChar c : inside)
            if (!isHex(c) && c != QLatin1Char(':') && c != QLatin1Char('.') && !isUnreserved(c) && !isSubDelim(c))
                return false;
        return true;
    }
    return allMadeOf(text, {});
}

} // namespace

std::optional<UrlParts> UrlParts::parse(const QString &text)
{
    UrlParts parts;
    QString rest = text;

    // Scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    const qsizetype firstDelimiter = [&] {
        qsizetype best = rest.size();
        for (QChar d : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = rest.indexOf(d);
            if (at >= 0 && at < best)
                best = at;
        }
        return best;
    }();
    if (colon > 0 && colon < firstDelimiter) {
        const QString scheme = rest.left(colon);
        if (!isAlpha(scheme.at(0)))
            return std::nullopt;
        for (QChar c : scheme)
            if (!isAlpha(c) && !isDigit(c) && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
                return std::nullopt;
        parts.scheme = scheme;
        rest = rest.mid(colon + 1);
    } else if (colon == 0) {
        return std::nullopt;
    }

    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        parts.fragment = rest.mid(hash + 1);
        rest = rest.left(hash);
        if (!allMadeOf(*parts.fragment, QStringLiteral(":@/?")))
            return std::nullopt;
    }
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        parts.query = rest.mid(question + 1);
        rest = rest.left(question);
        if (!allMadeOf(*parts.query, QStringLiteral(":@/?")))
            return std::nullopt;
    }

    if (rest.startsWith(QStringLiteral("//"))) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
        QString authority = slash >= 0 ? rest.mid(2, slash - 2) : rest.mid(2);
        rest = slash >= 0 ? rest.mid(slash) : QString();

        const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            parts.userInfo = authority.left(at);
            authority = authority.mid(at + 1);
            if (!allMadeOf(*parts.userInfo, QStringLiteral(":")))
                return std::nullopt;
        }
        const qsizetype bracket = authority.lastIndexOf(QLatin1Char(']'));
        const qsizetype portColon = authority.lastIndexOf(QLatin1Char(':'));
        if (portColon >= 0 && portColon > bracket) {
            parts.port = authority.mid(portColon + 1);
            authority = authority.left(portColon);
            for (QChar c : *parts.port)
                if (!isDigit(c))
                    return std::nullopt;
        }
        if (!parseHost(authority))
            return std::nullopt;
        parts.host = authority;
    }

    if (!allMadeOf(rest, QStringLiteral(":@/")))
        return std::nullopt;
    parts.path = rest;
    return parts;
}

QString UrlParts::toString() const
{
    QString out;
    if (scheme)
        out += *scheme + QLatin1Char(':');
    if (host) {
        out += QStringLiteral("//");
        if (userInfo)
            out += *userInfo + QLatin1Char('@');
        out += *host;
        if (port)
            out += QLatin1Char(':') + *port;
    }
    out += path;
    if (query)
        out += QLatin1Char('?') + *query;
    if (fragment)
        out += QLatin1Char('#') + *fragment;
    return out;
}

} // namespace MoreAppsKit
