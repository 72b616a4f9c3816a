#pragma once

#include "platform/ScreenRect.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavelrow {

// The window found under a click.
struct WindowHit {
    // The top-level window on the X screen (the window manager's frame when
    // one manages the window).
    quint32 id = 0;
    qint32 pid = 0;
    ScreenRect bounds;
    // 0 for ordinary windows; above 0 for docks and for windows that bypass
    // the window manager (menus, popups, tooltips).
    int layer = 0;
    std::optional<QString> title;
    // The owning application's name.
    std::optional<QString> owner;

    friend bool operator==(const WindowHit &, const WindowHit &) = default;
};

// Layers given to windows that are not ordinary ones.
namespace WindowLayer {
inline constexpr int normal = 0;
inline constexpr int dock = 20;
inline constexpr int popup = 101;
// Windows above this layer are never returned.
inline constexpr int highest = 999;
} // namespace WindowLayer

} // namespace tavelrow
