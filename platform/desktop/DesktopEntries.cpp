#include "platform/desktop/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tavelrow {

namespace {


// Reads the [Desktop Entry] group of a desktop file.
QHash<QString, QString> readDesktopGroup(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (inGroup)
                break;
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

QString localizedName(const QHash<QString, QString> &keys, const QString &locale)
{
    // xx_YY@mod, xx_YY, xx@mod, xx, then the plain name.
    QString lang = locale;
    QString modifier;
    if (const qsizetype at = lang.indexOf('@'); at >= 0) {
        modifier = lang.mid(at);
        lang = lang.left(at);
    }
    if (const qsizetype dot = lang.indexOf('.'); dot >= 0)
        lang = lang.left(dot);
    const QString language = lang.section('_', 0, 0);
    QStringList candidates;
    if (!modifier.isEmpty())
        candidates << lang + modifier;
    candidates << lang;
    if (!modifier.isEmpty())
        candidates << language + modifier;
    candidates << language;
    for (const QString &c : candidates) {
        if (c.isEmpty())
            continue;
        const QString value = keys.value("Name[" + c + "]");
        if (!value.isEmpty())
            return value;
    }
    return keys.value("Name");
}

} // namespace

DesktopEntries::DesktopEntries(QStringList applicationFolders, QString locale)
    : m_folders(std::move(applicationFolders))
    , m_locale(std::move(locale))
{
}

QStringList DesktopEntries::standardFolders()
{
    QStringList folders;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + "/.local/share";
    folders << dataHome + "/applications";
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";
    for (const QString &dir : dataDirs.split(':', Qt::SkipEmptyParts))
        folders << dir + "/applications";
    return folders;
}

void DesktopEntries::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    for (const QString &folder : m_folders) {
        const QDir root(folder);
        QDirIterator it(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = root.relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace('/', '-');
            if (m_byId.contains(id))
                continue;
            const QHash<QString, QString> keys = readDesktopGroup(path);
            // A hidden entry still hides the same id in later folders.
            DesktopEntry entry{id, localizedName(keys, m_locale), keys.value("StartupWMClass")};
            if (keys.value("Hidden") == QLatin1String("true")
                || keys.value("Type", "Application") != QLatin1String("Application")
                || entry.name.isEmpty()) {
                m_byId.insert(id, DesktopEntry{});
                continue;
            }
            m_byId.insert(id, entry);
            m_idByLowerId.insert(id.toLower(), id);
            if (!entry.startupWMClass.isEmpty() && !m_idByWMClass.contains(entry.startupWMClass))
                m_idByWMClass.insert(entry.startupWMClass, id);
        }
    }
}

std::optional<DesktopEntry> DesktopEntries::byId(const QString &id) const
{
    load();
    const DesktopEntry entry = m_byId.value(id);
    if (entry.id.isEmpty())
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntries::forWindow(const WindowClassHints &hints) const
{
    load();
    auto exact = [this](QString id) -> std::optional<DesktopEntry> {
        if (id.endsWith(".desktop"))
            id.chop(int(qstrlen(".desktop")));
        return id.isEmpty() ? std::nullopt : byId(id);
    };
    auto anyCase = [this](const QString &id) -> std::optional<DesktopEntry> {
        if (id.isEmpty())
            return std::nullopt;
        return byId(m_idByLowerId.value(id.toLower()));
    };
    if (auto e = exact(hints.gtkApplicationId))
        return e;
    if (auto e = exact(hints.kdeDesktopFile))
        return e;
    if (!hints.windowClass.isEmpty()) {
        if (auto it = m_idByWMClass.constFind(hints.windowClass); it != m_idByWMClass.constEnd())
            return byId(*it);
    }
    if (auto e = anyCase(hints.windowClass))
        return e;
    return anyCase(hints.instance);
}

std::optional<RunningApplication> nameApplication(qint32 pid, const WindowClassHints &hints,
                                                  const DesktopEntries &entries,
                                                  const QString &procRoot)
{
    if (pid <= 0)
        return std::nullopt;
    const QString processFolder = procRoot + '/' + QString::number(pid);
    if (!QFileInfo(processFolder).isDir())
        return std::nullopt;
    if (auto entry = entries.forWindow(hints))
        return RunningApplication{pid, entry->name, entry->id};
    if (!hints.windowClass.isEmpty())
        return RunningApplication{pid, hints.windowClass, std::nullopt};
    QFile comm(processFolder + "/comm");
    QString command;
    if (comm.open(QIODevice::ReadOnly))
        command = QString::fromLocal8Bit(comm.readAll()).trimmed();
    return RunningApplication{pid, command, std::nullopt};
}

} // namespace tavelrow
