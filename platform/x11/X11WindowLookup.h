#pragma once

#include "platform/WindowLookup.h"

#include <memory>

namespace tavelrow {

class DesktopEntries;

namespace x11 {
class X11Connection;
}

// Window lookup on the X11 window stack, over an X connection of its own.
// Belongs to the GUI thread.
class X11WindowLookup : public WindowLookup {
public:
    // `entries` names the applications that own windows; it must outlive
    // the lookup.
    explicit X11WindowLookup(const DesktopEntries &entries);
    ~X11WindowLookup() override;

    std::optional<WindowHit> windowUnderPoint(double x, double y) override;
    std::optional<WindowHit> windowUnderPointWithout(double x, double y,
                                                     const QList<quint32> &leftOut) override;
    bool isOwnWindowAt(double x, double y) override;
    std::optional<WindowHit> activeWindow() override;

private:
    enum class Own { skip, keep };
    std::optional<WindowHit> frontMost(double x, double y, Own own,
                                       const QList<quint32> &leftOut = {});

    const DesktopEntries &m_entries;
    std::unique_ptr<x11::X11Connection> m_connection;
};

} // namespace tavelrow
