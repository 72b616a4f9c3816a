#include "platform/desktop/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace tavelrow {

namespace {

// A file's folder, or a folder itself.
void openFolderOf(const DesktopServices::Opener &open, const QString &path)
{
    const QFileInfo info(path);
    open(QUrl::fromLocalFile(info.isDir() ? path : info.absolutePath()));
}

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

// A file manager started on demand may take a while to answer the first time.
constexpr int revealTimeoutMs = 10000;

} // namespace

DesktopServices::DesktopServices(Opener open)
    : m_open(std::move(open))
{
    if (!m_open)
        m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

void DesktopServices::reveal(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(m_open, absolute);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, fileManagerPath,
                                                       fileManagerService, QStringLiteral("ShowItems"));
    // The second argument is a start-up id for focus stealing prevention; none.
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, revealTimeoutMs));
    const Opener open = m_open;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, absolute, open] {
                         if (watcher->isError())
                             openFolderOf(open, absolute);
                         watcher->deleteLater();
                     });
}

bool DesktopServices::openUrl(const QUrl &url)
{
    return m_open(url);
}

} // namespace tavelrow
