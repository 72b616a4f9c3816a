#pragma once

#include "platform/ScreenRect.h"
#include "platform/atspi/StateSet.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class QDBusMessage;

// What other applications answer over the accessibility bus, taken apart
// only when it has exactly the type asked for. Anything they send is
// outside input: an answer of another type, an error, or no answer at all
// reads as absent, never as a value, and whatever its size only a bounded
// part of it is kept.
namespace tavelrow::BusAnswer {

// The longest text kept of an answer; the rest is dropped.
inline constexpr qsizetype maxTextLength = 4096;

// An element of an application: its bus name (empty when the answer left
// it out) and object path.
struct Reference {
    QString bus;
    QString path;

    friend bool operator==(const Reference &, const Reference &) = default;
};

// A reply that is a single unsigned 32-bit number ("u").
std::optional<quint32> unsignedNumber(const QDBusMessage &reply);
// A reply that is a single text ("s").
std::optional<QString> text(const QDBusMessage &reply);
// A property's value, a variant ("v"), that holds a text.
std::optional<QString> textProperty(const QDBusMessage &reply);
// A property's value, a variant ("v"), that holds a signed 32-bit number.
std::optional<qint32> numberProperty(const QDBusMessage &reply);
// A property's value, a variant ("v"), that holds an element ("(so)").
std::optional<Reference> referenceProperty(const QDBusMessage &reply);
// A state set ("au"), of which only the first two words hold states.
std::optional<StateSet> states(const QDBusMessage &reply);
// A rectangle ("(iiii)": x, y, width, height).
std::optional<ScreenRect> extents(const QDBusMessage &reply);
// A list of elements ("a(so)"): the first `limit` of them; empty for an
// answer of another type.
std::vector<Reference> references(const QDBusMessage &reply, int limit);

// Texts by name ("a{ss}"): the first `limit` of them.
std::optional<QHash<QString, QString>> textsByName(const QDBusMessage &reply, int limit);
// A relation set ("a(ua(so))"): the first `limit` elements that the first
// relation of type `type` points at, among the first `limit` relations;
// empty when there is none or the answer is of another type.
std::vector<Reference> related(const QDBusMessage &reply, quint32 type, int limit);

// A state change an application announced ("s" name, "i" whether it is
// set, then anything): its name and whether it is set.
struct StateChange {
    QString state;
    bool set = false;
};
std::optional<StateChange> stateChange(const QDBusMessage &signal);

} // namespace tavelrow::BusAnswer
