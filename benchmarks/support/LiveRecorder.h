#pragma once

#include "Tavelrow/engine/StepRecorder.h"
#include "platform/atspi/AXReader.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/ScreenLockSecureInput.h"
#include "platform/x11/SessionPermissions.h"
#include "platform/x11/X11PointerRest.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11StillCapture.h"
#include "platform/x11/X11WindowLookup.h"

#include <memory>

namespace tavelrow::bench {

// The step recorder over the live display and accessibility bus, wired as
// the program wires it, what lies under the pointer where it rests
// included.
struct LiveRecorder {
    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    AXReader elements{windows};
    X11StillCapture capture;
    X11RunningApplications applications{entries};
    ScreenLockSecureInput secureInput;
    SessionPermissions permissions;
    std::unique_ptr<GlobalInput> input = makeX11GlobalInput();
    X11PointerRest rest;
    StepRecorder recorder{services()};

private:
    StepRecorder::Services services()
    {
        StepRecorder::Services s{*input,       windows,     elements,   capture,
                                 applications, secureInput, permissions};
        s.rest = &rest;
        return s;
    }
};

} // namespace tavelrow::bench
