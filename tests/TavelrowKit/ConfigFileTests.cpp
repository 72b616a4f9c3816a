#include "TavelrowKit/ConfigFile.h"
#include "TavelrowKit/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/Fifo.h"

using namespace tavelrow;

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("config.json")); }

    void writeFile(const QByteArray &text)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QByteArray readFile()
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TavelrowConfig with(void (*change)(TavelrowConfig &))
{
    TavelrowConfig c;
    change(c);
    return c;
}

} // namespace

TEST_F(ConfigFileTest, UnusableFilesGiveDefaults)
{
    EXPECT_EQ(ConfigFile::load(path()), TavelrowConfig{}) << "missing file";
    for (const char *text : {"", "not json", "[1, 2]", "\"text\"", "null", "{\"recordTyping\": fal"}) {
        writeFile(text);
        EXPECT_EQ(ConfigFile::load(path()), TavelrowConfig{}) << text;
    }
}

// A settings file that is no regular file, or far too big to be one, reads
// as missing: launching never waits on a pipe or reads a device without end.
TEST_F(ConfigFileTest, OnlyARegularFileOfSaneSizeIsRead)
{
    const QByteArray json = R"({"recordTyping": false})";
    const TavelrowConfig noTyping = with([](TavelrowConfig &c) { c.recordTyping = false; });

    writeFile(json + QByteArray(ConfigFile::maxFileBytes - json.size(), ' '));
    EXPECT_EQ(ConfigFile::load(path()), noTyping) << "a file of exactly the limit is read";
    writeFile(json + QByteArray(ConfigFile::maxFileBytes - json.size() + 1, ' '));
    EXPECT_EQ(ConfigFile::load(path()), TavelrowConfig{});

    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    ASSERT_TRUE(testsupport::makeFifo(fifo));
    TavelrowConfig fromFifo = noTyping;
    EXPECT_TRUE(
        testsupport::returnsWithoutWaitingOn(fifo, [&] { fromFifo = ConfigFile::load(fifo); }));
    EXPECT_EQ(fromFifo, TavelrowConfig{});

    for (const char *device : {"/dev/zero", "/dev/null"}) {
        const QString link = dir.filePath(QStringLiteral("device.json"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QString::fromLatin1(device), link));
        EXPECT_EQ(ConfigFile::load(link), TavelrowConfig{}) << device;
    }
    EXPECT_EQ(ConfigFile::load(dir.path()), TavelrowConfig{}) << "a folder";

    // A link to a real settings file is still read.
    writeFile(json);
    const QString linked = dir.filePath(QStringLiteral("linked.json"));
    ASSERT_TRUE(QFile::link(path(), linked));
    EXPECT_EQ(ConfigFile::load(linked), noTyping);
}

// Each bad value costs only its own setting; the good values beside it stay.
TEST_F(ConfigFileTest, EachFieldIsReadOnItsOwn)
{
    const struct {
        const char *json;
        TavelrowConfig expected;
    } cases[] = {
        {"{}", {}},
        {R"({"maxImageWidth": 6000})", with([](auto &c) { c.maxImageWidth = 6000; })},
        {R"({"maxImageWidth": 0})", with([](auto &c) { c.maxImageWidth = 0; })},
        {R"({"maxImageWidth": -5})", with([](auto &c) { c.maxImageWidth = -5; })},
        {R"({"maxImageWidth": "6000"})", {}},
        {R"({"maxImageWidth": 1600.5})", {}},
        {R"({"maxImageWidth": 1e300})", {}},
        {R"({"maxImageWidth": null})", {}},
        {R"({"recordTyping": false})", with([](auto &c) { c.recordTyping = false; })},
        {R"({"recordTyping": 0})", {}},
        {R"({"recordTyping": "false"})", {}},
        {R"({"openEditorWhenStopped": false})", with([](auto &c) { c.openEditorWhenStopped = false; })},
        {R"({"openEditorWhenStopped": 0})", {}},
        {R"({"onboardingDone": true})", with([](auto &c) { c.onboardingDone = true; })},
        {R"({"onboardingDone": null})", {}},
        {R"({"onboardingDone": 1})", {}},
        {R"({"version": 9})", {}},
        {R"({"recordShortcut": {"keyCode": 0, "modifiers": 10}})",
         with([](auto &c) { c.recordShortcut = {0, Modifiers{10}}; })},
        {R"({"recordShortcut": {"keyCode": 15, "modifiers": 31}})",
         with([](auto &c) { c.recordShortcut = {15, Modifiers{31}}; })},
        {R"({"recordShortcut": {"keyCode": 4294967295, "modifiers": 8}})",
         with([](auto &c) { c.recordShortcut = {4294967295u, Modifiers::command}; })},
        {R"({"recordShortcut": {"keyCode": 12}})", {}},
        {R"({"recordShortcut": {"modifiers": 8}})", {}},
        {R"({"recordShortcut": {"keyCode": -1, "modifiers": 8}})", {}},
        {R"({"recordShortcut": {"keyCode": 4294967296, "modifiers": 8}})", {}},
        {R"({"recordShortcut": {"keyCode": 1.5, "modifiers": 8}})", {}},
        {R"({"recordShortcut": {"keyCode": 12, "modifiers": null}})", {}},
        {R"({"recordShortcut": {"keyCode": 12, "modifiers": "8"}})", {}},
        {R"({"recordShortcut": [12, 8]})", {}},
        {R"({"recordShortcut": null})", {}},
        {R"({"maxImageWidth": "wide", "recordTyping": false, "onboardingDone": 1,
             "recordShortcut": {"keyCode": 35, "modifiers": 8}, "extra": [1]})",
         with([](auto &c) {
             c.recordTyping = false;
             c.recordShortcut = {35, Modifiers::command};
         })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        writeFile(c.json);
        const TavelrowConfig read = ConfigFile::load(path());
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(read.version, 1);
    }
}

TEST_F(ConfigFileTest, SaveWritesAllKeysSortedAndReadsBack)
{
    writeFile(R"({"version": 9})");
    TavelrowConfig config = ConfigFile::load(path());
    config.recordShortcut = {0, Modifiers::control | Modifiers::command};
    config.maxImageWidth = 1600;
    config.onboardingDone = true;
    ConfigFile::save(config, path());

    const QByteArray text = readFile();
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(o.keys(), (QStringList{"maxImageWidth", "onboardingDone", "openEditorWhenStopped",
                                     "recordShortcut", "recordTyping", "version"}));
    EXPECT_EQ(o.value("version").toInteger(), 1);
    EXPECT_EQ(o.value("recordShortcut").toObject().value("modifiers").toInteger(), 10);
    // Pretty-printed, keys in sorted order in the text itself.
    EXPECT_TRUE(text.contains('\n'));
    EXPECT_LT(text.indexOf("\"keyCode\""), text.indexOf("\"modifiers\""));
    EXPECT_LT(text.indexOf("\"maxImageWidth\""), text.indexOf("\"version\""));

    EXPECT_EQ(ConfigFile::load(path()), config);
}

TEST_F(ConfigFileTest, SaveCreatesMissingFoldersOwnerOnly)
{
    const QString existing = dir.filePath("data");
    ASSERT_TRUE(QDir().mkdir(existing));
    QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        | QFile::ReadGroup | QFile::ExeGroup);
    const QString file = existing + "/Tavelrow/deeper/config.json";

    ConfigFile::save(TavelrowConfig{}, file);

    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &created : {existing + "/Tavelrow", existing + "/Tavelrow/deeper"}) {
        const auto perms = QFileInfo(created).permissions()
            & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        EXPECT_EQ(perms, ownerOnly) << created.toStdString();
    }
    EXPECT_TRUE(QFileInfo(existing).permissions() & QFile::ReadGroup) << "existing folder kept its mode";
    EXPECT_EQ(ConfigFile::load(file), TavelrowConfig{});
}

TEST_F(ConfigFileTest, SaveThrowsWhenTheFolderCannotBeMade)
{
    writeFile("{}");
    // A regular file stands where a folder is needed.
    EXPECT_THROW(ConfigFile::save(TavelrowConfig{}, path() + "/config.json"), FileError);
}
