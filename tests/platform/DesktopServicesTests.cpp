// Revealing files through the session's file manager, and the fallback when
// there is none; run under scripts/harness for its private session bus.
#include "platform/desktop/DesktopServices.h"
#include "support/LiveSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

namespace tavelrow::live {
namespace {

const QString fileManagerName = "org.freedesktop.FileManager1";

// A file manager on the session bus that remembers what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public Q_SLOTS:
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &) { shown << uris; }
};

class DesktopServicesTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath("Pay an invoice.md"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDir(folder.path()).mkdir("images");
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QList<QUrl> opened;
    DesktopServices services{[this](const QUrl &url) {
        opened << url;
        return true;
    }};
};

TEST_F(DesktopServicesTest, TheFileManagerShowsTheItemSelected)
{
    // On a connection of its own, so the request really crosses the bus.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "file-manager");
    FakeFileManager fileManager;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &fileManager,
                                   QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(fileManagerName));

    services.reveal(path("Pay an invoice.md"));
    services.reveal(path("images"));

    ASSERT_TRUE(waitUntil([&] { return fileManager.shown.size() == 2; }));
    EXPECT_EQ(fileManager.shown[0], QStringList{QUrl::fromLocalFile(path("Pay an invoice.md")).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(fileManager.shown[0].first().contains("Pay%20an%20invoice.md"));
    EXPECT_EQ(fileManager.shown[1], QStringList{QUrl::fromLocalFile(path("images")).toString()});
    EXPECT_TRUE(opened.isEmpty());

    bus.unregisterService(fileManagerName);
    bus.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
}

TEST_F(DesktopServicesTest, WithoutAFileManagerTheFolderOpens)
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(bus);
    if (bus->activatableServiceNames().value().contains(fileManagerName))
        GTEST_SKIP() << "a file manager would be started on demand in this session";
    ASSERT_FALSE(bus->isServiceRegistered(fileManagerName).value());

    services.reveal(path("Pay an invoice.md"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    services.reveal(path("images"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));

    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(path("images")));
}

TEST_F(DesktopServicesTest, LinksGoToTheOpener)
{
    EXPECT_TRUE(services.openUrl(QUrl("https://example.org/download")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/download")});
}

} // namespace
} // namespace tavelrow::live

#include "DesktopServicesTests.moc"
