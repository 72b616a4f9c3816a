#pragma once

#include <QString>

#include <ostream>

namespace MoreAppsKit {

// Why a feed was refused. The payloads are for logs and tests, never shown.
struct MoreAppsError {
    enum class Kind { schema, count, invalid, tooLarge, notJSON };

    Kind kind = Kind::notJSON;
    int number = 0;  // schema: the schema found; count: the entries found
    QString message; // invalid: the field and the entry

    static MoreAppsError schema(int found) { return {Kind::schema, found, {}}; }
    static MoreAppsError count(int found) { return {Kind::count, found, {}}; }
    static MoreAppsError invalid(QString message) { return {Kind::invalid, 0, std::move(message)}; }
    static MoreAppsError tooLarge() { return {Kind::tooLarge, 0, {}}; }
    static MoreAppsError notJSON() { return {Kind::notJSON, 0, {}}; }

    friend bool operator==(const MoreAppsError &, const MoreAppsError &) = default;
};

inline void PrintTo(const MoreAppsError &e, std::ostream *os)
{
    static const char *names[] = {"schema", "count", "invalid", "tooLarge", "notJSON"};
    *os << names[static_cast<int>(e.kind)];
    if (e.kind == MoreAppsError::Kind::schema || e.kind == MoreAppsError::Kind::count)
        *os << "(" << e.number << ")";
    if (e.kind == MoreAppsError::Kind::invalid)
        *os << "(\"" << e.message.toStdString() << "\")";
}

} // namespace MoreAppsKit
