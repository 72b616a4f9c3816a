#include "DesktopHelpers.h"

#include "LiveSession.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tavelrow::live {

bool selectionOwned(const QByteArray &selection)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(c)) {
        auto *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(selection.size()), selection.constData()), nullptr);
        if (atom) {
            auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom),
                                                        nullptr);
            owned = owner && owner->owner != XCB_NONE;
            free(owner);
            free(atom);
        }
    }
    xcb_disconnect(c);
    return owned;
}

DesktopHelper::DesktopHelper(const QString &program, const QStringList &arguments,
                             const QByteArray &selection)
{
    // One already does the job (for example the harness's own window
    // manager): use that one.
    if (selectionOwned(selection)) {
        ready_ = true;
        return;
    }
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000))
        return;
    ready_ = waitUntil(
        [&] { return selectionOwned(selection) || process_.state() == QProcess::NotRunning; },
        15000)
        && process_.state() == QProcess::Running;
}

DesktopHelper::~DesktopHelper()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool DesktopHelper::isRunning() const
{
    return ready_ && (process_.state() == QProcess::Running || process_.program().isEmpty());
}

// A window manager owns WM_S<screen>; a compositing manager _NET_WM_CM_S<screen>.
WindowManager::WindowManager()
    : DesktopHelper("openbox", {"--sm-disable"}, "WM_S0")
{
}

CompositingManager::CompositingManager()
    : DesktopHelper("xcompmgr", {}, "_NET_WM_CM_S0")
{
}

} // namespace tavelrow::live
