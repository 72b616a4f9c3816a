#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavelrow {

// What was read about the clicked or focused control.
struct ElementInfo {
    std::optional<QString> role;
    std::optional<QString> subrole;
    std::optional<QString> name;
    std::optional<QString> roleDescription;
    // Menu titles from the menu bar down to the read item, outermost first.
    QStringList menuPath;
    std::optional<QString> windowTitle;
    // True for a password field.
    bool isSecure = false;

    // The element's JSON object: absent texts are left out, "menuPath" and
    // "isSecure" are always written.
    QJsonObject toJson() const;

    // Reads an element object. Absent when the value is not an object, lacks
    // "menuPath" or "isSecure", or holds a known key with the wrong type.
    static std::optional<ElementInfo> fromJson(const QJsonValue &value);

    friend bool operator==(const ElementInfo &, const ElementInfo &) = default;
};

size_t qHash(const ElementInfo &info, size_t seed = 0);

} // namespace tavelrow
