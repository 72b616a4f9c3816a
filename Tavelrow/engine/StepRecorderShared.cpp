#include "Tavelrow/engine/StepRecorder.h"

#include "platform/atspi/AXReader.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/ScreenLockSecureInput.h"
#include "platform/x11/SessionPermissions.h"
#include "platform/x11/X11PointerRest.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11StillCapture.h"
#include "platform/x11/X11WindowLookup.h"

#include <QLocale>

namespace tavelrow {

StepRecorder &StepRecorder::shared()
{
    // Everything here lives as long as the process: deliberately never
    // destroyed, so nothing tears down X or AT-SPI state after the
    // application object is gone.
    static StepRecorder *recorder = [] {
        auto *entries =
            new DesktopEntries(DesktopEntries::standardFolders(), QLocale::system().name());
        auto *windows = new X11WindowLookup(*entries);
        auto *elements = new AXReader(*windows);
        auto *capture = new X11StillCapture;
        auto *applications = new X11RunningApplications(*entries);
        auto *secureInput = new ScreenLockSecureInput;
        auto *permissions = new SessionPermissions;
        GlobalInput *input = makeX11GlobalInput().release();
        StepRecorder::Services services{*input,        *windows,     *elements,   *capture,
                                        *applications, *secureInput, *permissions};
        services.rest = new X11PointerRest;
        return new StepRecorder(services);
    }();
    return *recorder;
}

} // namespace tavelrow
