#pragma once

#include "platform/RunningApplications.h"
#include "platform/WindowClassHints.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavelrow {

// One application entry of the desktop (a .desktop file).
struct DesktopEntry {
    // The desktop-file id: the path below the applications folder with "/"
    // turned into "-", without ".desktop".
    QString id;
    // Name in the user's language where the entry has one.
    QString name;
    QString startupWMClass;

    friend bool operator==(const DesktopEntry &, const DesktopEntry &) = default;
};

// The installed application entries, read once on first use.
class DesktopEntries {
public:
    // `applicationFolders` in order of precedence (the first entry of an id
    // wins); `locale` such as "es_ES" picks localized names.
    DesktopEntries(QStringList applicationFolders, QString locale);

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS.
    static QStringList standardFolders();

    std::optional<DesktopEntry> byId(const QString &id) const;

    // The entry a window belongs to: its GTK application id, its KDE desktop
    // file, then its WM_CLASS (StartupWMClass first, then an entry named
    // after the class or the instance, in any letter case).
    std::optional<DesktopEntry> forWindow(const WindowClassHints &hints) const;

private:
    void load() const;

    QStringList m_folders;
    QString m_locale;
    mutable bool m_loaded = false;
    mutable QHash<QString, DesktopEntry> m_byId;
    mutable QHash<QString, QString> m_idByLowerId;
    mutable QHash<QString, QString> m_idByWMClass;
};

// Names the application of a process: its desktop entry when one matches the
// window hints, else the window's class, else the process's command name from
// `procRoot`/PID/comm. Absent when the process does not exist.
std::optional<RunningApplication> nameApplication(qint32 pid, const WindowClassHints &hints,
                                                  const DesktopEntries &entries,
                                                  const QString &procRoot = QStringLiteral("/proc"));

} // namespace tavelrow
