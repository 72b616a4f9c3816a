#pragma once

#include "TavelrowKit/Shortcut.h"

#include <QtGlobal>

namespace tavelrow {

// The program's settings, stored as config.json (see ConfigFile).
struct TavelrowConfig {
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    Shortcut recordShortcut = Shortcut::standard();
    bool recordTyping = true;
    // Widest step picture in pixels. A hand-edited file may hold 0 or less,
    // or more than the widest picture the program reads; the recorder takes
    // both as that widest picture.
    qint64 maxImageWidth = 2400;
    bool openEditorWhenStopped = true;
    bool onboardingDone = false;

    friend bool operator==(const TavelrowConfig &, const TavelrowConfig &) = default;
};

} // namespace tavelrow
