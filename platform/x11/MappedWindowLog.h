#pragma once

#include "platform/ScreenRect.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <utility>

namespace tavelrow::x11 {

// The windows the display mapped and took off the screen again, in the
// order the server did it, so that a press read late can tell the windows
// that were there at the press from those that came after it (a popup the
// press opened), and find the menu or list it landed on that has gone
// since (a tap closes it on the release).
class MappedWindowLog {
public:
    // How many of the latest mappings are kept.
    static constexpr size_t kept = 1024;
    // How many popups' places are kept: menus come a few at a time.
    static constexpr qsizetype keptPopups = 256;

    // A window that bypasses the window manager (a menu, a list, a
    // tooltip): where it lay when it came, and whose it is (0: unknown).
    struct PopupPlace {
        ScreenRect bounds;
        qint32 pid = 0;

        friend bool operator==(const PopupPlace &, const PopupPlace &) = default;
    };
    struct GonePopup {
        quint32 window = 0;
        PopupPlace place;

        friend bool operator==(const GonePopup &, const GonePopup &) = default;
    };

    // Notes that `window` was mapped; `popup` tells where when it is a popup.
    // A popup told again while it shows keeps what it came with.
    void mapped(quint32 window, std::optional<PopupPlace> popup = std::nullopt);
    // Notes that a popup on the screen now lies at `bounds`.
    void moved(quint32 window, const ScreenRect &bounds);
    // Notes that `window` was asked off the screen (unmapped or destroyed).
    void gone(quint32 window);
    // Whether `window` is a popup on the screen by what was noted.
    bool showsPopup(quint32 window) const;
    // Whether `window` went after the press with `mark`, having been there
    // at the press, and was not mapped again since. False for mark 0.
    bool goneSince(quint32 window, quint64 mark) const;
    // Whether any popup is on the screen, and whether one lies at the point.
    bool anyPopupShows() const;
    bool popupShowsAt(double x, double y) const;

    // The mark of a press made now: what is noted from now on is "since"
    // it. Never 0, which stands for a press whose place in the order is not
    // known.
    quint64 mark() const { return m_count + 1; }
    // The windows mapped since `mark`, oldest first; nothing for mark 0.
    QList<quint32> since(quint64 mark) const;
    // The popup that lay under the point at the press with `mark` and went
    // after it, and has not come back: of several, the one mapped last,
    // which lay on top. Nothing for mark 0.
    std::optional<GonePopup> popupGoneAt(quint64 mark, double x, double y) const;
    // Forgets everything; marks taken before stay behind every later one.
    void clear();

private:
    struct Popup {
        PopupPlace place;
        quint64 mappedAt = 0;
        std::optional<quint64> goneAt;
    };

    quint64 m_count = 0;
    std::deque<std::pair<quint64, quint32>> m_entries; // order, window
    QHash<quint32, Popup> m_popups;
    // The latest windows taken off the screen, with when, until mapped again.
    QHash<quint32, quint64> m_gone;
    static constexpr qsizetype keptGone = 1024;
};

} // namespace tavelrow::x11
