#pragma once

#include "platform/portable/ElementSnapshot.h"

#include <QDBusConnection>

#include <functional>
#include <vector>

namespace tavelrow::ElementBusRead {

// How a read went, besides what it read.
struct Outcome {
    // A popup that does not yet say it is on the screen with something in
    // it, to be read again shortly.
    bool unsettled = false;
    // The application let a message go unanswered within its time.
    bool unanswered = false;
};

// Reads the element over the accessibility bus when it is a popup (a menu,
// a list, or a panel laid over a window as GTK's popovers are): its
// showing elements a few levels down, and its ancestors up to the
// application, each in the element reader's vocabulary. Absent when it is
// none, when it cannot be read, or once `stopping` says so. Blocks the
// calling thread; each message waits at most the accessibility time-out,
// and `stopping` is asked between round trips. Answers of another type
// than asked for read as none.
std::optional<ElementSnapshot> readPopup(const QDBusConnection &connection, const QByteArray &bus,
                                         const QByteArray &path,
                                         const std::function<bool()> &stopping, Outcome *outcome);

// Reads any element the same way: itself (the snapshot's root), its
// ancestors up to the application, its showing elements `depthDown` levels
// down (a button's label may be a text inside it), and the element that
// labels it from elsewhere. Absent when it tells no role, cannot be read,
// or once `stopping` says so.
std::optional<ElementSnapshot> readElement(const QDBusConnection &connection, const QByteArray &bus,
                                           const QByteArray &path, int depthDown,
                                           const std::function<bool()> &stopping, Outcome *outcome);

// The children of the element, the first `limit` of them, those of the
// same application only.
std::vector<QByteArray> childrenOf(const QDBusConnection &connection, const QByteArray &bus,
                                   const QByteArray &path, int limit, Outcome *outcome);

// Whether each element says it shows, and where it lies on the screen;
// asked of all of them at once.
struct Place {
    bool showing = false;
    std::optional<ScreenRect> extents;

    friend bool operator==(const Place &, const Place &) = default;
};
std::vector<Place> placesOf(const QDBusConnection &connection, const QByteArray &bus,
                            const std::vector<QByteArray> &paths, Outcome *outcome);

// How often, and how long apart, an unsettled popup is read again.
inline constexpr int maxSettleTries = 6;
inline constexpr int settleWaitMs = 25;

// How far down and how widely a popup is read.
inline constexpr int maxDepth = 4;
inline constexpr int maxElements = 96;
inline constexpr int maxChildren = 64;
inline constexpr int maxAncestors = 40;

} // namespace tavelrow::ElementBusRead
