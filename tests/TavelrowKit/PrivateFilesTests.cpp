#include "TavelrowKit/FileError.h"
#include "TavelrowKit/PrivateFiles.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tavelrow;
using tavelrow::testing::FileSizeLimit;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

TEST(PrivateFiles, AWriteThatStopsShortThrowsTheSystemsReasonAndKeepsTheOldFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("recording.json");
    PrivateFiles::writeAtomically(path, "old");

    try {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isSet());
        PrivateFiles::writeAtomically(path, QByteArray(100000, 'x'));
        FAIL() << "a write past the limit succeeded";
    } catch (const FileError &error) {
        EXPECT_EQ(error.path(), path);
        EXPECT_EQ(error.reason(), systemText(EFBIG));
    }
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"recording.json"})
        << "a partly written file was left behind";
}

TEST(PrivateFiles, AFileThatCannotBeMadeThrowsTheSystemsReason)
{
    QTemporaryDir tmp;
    // A file where a folder should be: refused for root too.
    const QString blocker = tmp.filePath("blocker");
    PrivateFiles::writeAtomically(blocker, "x");
    try {
        PrivateFiles::writeAtomically(blocker + "/recording.json", "{}");
        FAIL() << "written below a file";
    } catch (const FileError &error) {
        EXPECT_EQ(error.reason(), systemText(ENOTDIR));
    }
}
