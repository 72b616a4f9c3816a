#pragma once

#include "MoreAppsKit/MoreAppsError.h"
#include "MoreAppsKit/MoreAppsFeed.h"

#include <QByteArray>
#include <QSet>

namespace MoreAppsKit {

// Every copy of the feed passes here before any of it is used; a feed that
// breaks one rule is refused whole. Callable from any thread.
namespace MoreAppsValidator {

inline constexpr int maxApps = 60;
inline constexpr qsizetype maxBytes = 262144;

// Bytes to feed. Throws MoreAppsError: tooLarge before any parsing, notJSON
// for anything that is not a feed document, then validate's error.
MoreAppsFeed decode(const QByteArray &bytes);

// Throws the first rule the feed breaks as MoreAppsError.
void validate(const MoreAppsFeed &feed);

// A secure link without query, fragment, user or port to one of the kit's
// known hosts.
bool isAllowedURL(const QString &text);

// Non-blank text of at most `limit` characters without line breaks, control,
// format, private-use or unassigned characters.
bool isCleanText(const QString &text, int limit);

// The 13 colour names a tile may have.
const QSet<QString> &tintNames();

} // namespace MoreAppsValidator

// Some character lies outside a-z, 0-9 and "-".
bool hasNonSlugCharacter(const QString &text);

// Not empty, at most 60 characters, no leading "-", only a-z, 0-9 and "-".
bool isSlug(const QString &text);

// Length in user-perceived characters (grapheme clusters), and the first n
// of them.
qsizetype characterCount(const QString &text);
QString characterPrefix(const QString &text, qsizetype n);

} // namespace MoreAppsKit
