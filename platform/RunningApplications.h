#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavelrow {

// A running application as the user knows it.
struct RunningApplication {
    qint32 pid = 0;
    // The name its desktop entry gives, else its window class or command.
    QString name;
    // The desktop-file id (for example "org.gnome.TextEditor") when one
    // matched.
    std::optional<QString> identifier;

    friend bool operator==(const RunningApplication &, const RunningApplication &) = default;
};

class RunningApplications {
public:
    virtual ~RunningApplications() = default;

    // The application of a process; absent when no such process runs.
    virtual std::optional<RunningApplication> application(qint32 pid) = 0;

    // The application whose window has the keyboard focus.
    virtual std::optional<RunningApplication> frontmost() = 0;
};

} // namespace tavelrow
