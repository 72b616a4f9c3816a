#pragma once

#include "platform/RunningApplications.h"

#include <QHash>

#include <memory>

namespace tavelrow {

class DesktopEntries;

namespace x11 {
class X11Connection;
}

// Applications found through their windows and desktop entries. Belongs to
// the GUI thread.
class X11RunningApplications : public RunningApplications {
public:
    explicit X11RunningApplications(const DesktopEntries &entries);
    ~X11RunningApplications() override;

    std::optional<RunningApplication> application(qint32 pid) override;
    std::optional<RunningApplication> frontmost() override;

private:
    const DesktopEntries &m_entries;
    std::unique_ptr<x11::X11Connection> m_connection;
    // Names already found, by pid and the process's start time (so a
    // reused pid is not taken for the old process).
    QHash<QPair<qint32, QByteArray>, RunningApplication> m_known;
};

} // namespace tavelrow
