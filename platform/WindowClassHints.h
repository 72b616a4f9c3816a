#pragma once

#include <QString>

namespace tavelrow {

// What a window says about the application that made it, for finding that
// application's desktop entry.
struct WindowClassHints {
    // The two halves of WM_CLASS.
    QString instance;
    QString windowClass;
    // _GTK_APPLICATION_ID and _KDE_NET_WM_DESKTOP_FILE.
    QString gtkApplicationId;
    QString kdeDesktopFile;

    friend bool operator==(const WindowClassHints &, const WindowClassHints &) = default;
};

} // namespace tavelrow
