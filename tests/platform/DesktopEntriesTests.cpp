#include "platform/desktop/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavelrow {
namespace {

class DesktopEntriesTest : public ::testing::Test {
protected:
    void write(const QString &path, const QByteArray &content)
    {
        const QString full = dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString folder(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(DesktopEntriesTest, WindowsFindTheirEntries)
{
    write("local/org.example.Editor.desktop",
          "[Desktop Entry]\nType=Application\nName=Editor\nName[es]=Editor de textos\n");
    write("system/org.kde.viewer.desktop", "[Desktop Entry]\nName=Viewer\n");
    write("system/vendor/tool.desktop", "[Desktop Entry]\nName=Vendor Tool\n");
    write("system/shot.desktop",
          "[Desktop Entry]\nName=Shot Tool\nStartupWMClass=ShotMain\n[Desktop Action new]\nName=New\n");
    write("system/Calc.desktop", "[Desktop Entry]\nName=Calculator\n");
    write("system/hidden.desktop", "[Desktop Entry]\nName=Hidden\nHidden=true\n");
    write("system/org.example.Editor.desktop", "[Desktop Entry]\nName=System Editor\n");
    write("system/link.desktop", "[Desktop Entry]\nType=Link\nName=A link\n");
    const DesktopEntries entries({folder("local"), folder("system")}, "es_ES.UTF-8");

    struct Case {
        const char *what;
        WindowClassHints hints;
        std::optional<QString> id;
        QString name;
    };
    const Case cases[] = {
        {"GTK application id, localized, first folder wins",
         {"editor", "Editor", "org.example.Editor", ""}, "org.example.Editor", "Editor de textos"},
        {"KDE desktop file", {"", "", "", "org.kde.viewer"}, "org.kde.viewer", "Viewer"},
        {"KDE desktop file with its suffix", {"", "", "", "org.kde.viewer.desktop"},
         "org.kde.viewer", "Viewer"},
        {"entry in a subfolder", {"", "", "vendor-tool", ""}, "vendor-tool", "Vendor Tool"},
        {"StartupWMClass", {"shot", "ShotMain", "", ""}, "shot", "Shot Tool"},
        {"class in another letter case", {"x", "calc", "", ""}, "Calc", "Calculator"},
        {"instance when the class matches nothing", {"calc", "Whatever", "", ""}, "Calc", "Calculator"},
        {"hidden entry", {"hidden", "Hidden", "", ""}, std::nullopt, ""},
        {"not an application", {"link", "link", "", ""}, std::nullopt, ""},
        {"nothing known", {"", "", "", ""}, std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DesktopEntry> entry = entries.forWindow(c.hints);
        ASSERT_EQ(entry.has_value(), c.id.has_value());
        if (entry) {
            EXPECT_EQ(entry->id, *c.id);
            EXPECT_EQ(entry->name, c.name);
        }
    }
}

TEST_F(DesktopEntriesTest, ApplicationNamesFallBackToClassThenCommand)
{
    write("apps/org.example.Editor.desktop", "[Desktop Entry]\nName=Editor\n");
    write("proc/100/comm", "editor-bin\n");
    write("proc/200/comm", "plain-tool\n");
    write("proc/300/comm", "x\n");
    const DesktopEntries entries({folder("apps")}, "C");
    const QString proc = folder("proc");

    EXPECT_EQ(nameApplication(100, {"", "", "org.example.Editor", ""}, entries, proc),
              (RunningApplication{100, "Editor", QString("org.example.Editor")}));
    EXPECT_EQ(nameApplication(200, {"plain", "PlainTool", "", ""}, entries, proc),
              (RunningApplication{200, "PlainTool", std::nullopt}));
    EXPECT_EQ(nameApplication(300, {}, entries, proc), (RunningApplication{300, "x", std::nullopt}));
    // No such process.
    EXPECT_EQ(nameApplication(400, {"a", "A", "", ""}, entries, proc), std::nullopt);
    EXPECT_EQ(nameApplication(0, {}, entries, proc), std::nullopt);
}

} // namespace
} // namespace tavelrow
