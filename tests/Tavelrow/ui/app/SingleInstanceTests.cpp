// What the running program's hand-over socket and lock folder put up with:
// callers that send too much or nothing at all, a lock folder that another
// user got to first, and whatever a crash or a hand left at the lock's path.
#include "Tavelrow/ui/app/SingleInstance.h"

#include "TavelrowKit/QtPrinting.h"
#include "support/Fifo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tavelrow {
// Outcomes by name in failure messages.
inline void PrintTo(SingleInstance::Outcome outcome, std::ostream *out)
{
    static const char *const names[] = {"first", "handedOver", "failed", "refused", "unusable"};
    *out << names[int(outcome)];
}
} // namespace tavelrow

namespace tavelrow::testing {
namespace {

const char *folderVariable = "TAVELROW_TEST_INSTANCE_FOLDER";

// A plain connection to the socket, as any local process can make one.
int connectTo(const QString &socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

// Lowers this process's limit of open descriptors for its life.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

// Runs one of the helper tests below as a process of its own.
void startHelper(QProcess &process, const QString &test, const QString &folder,
                 const QProcessEnvironment &extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(folderVariable, folder);
    for (const QString &name : extra.keys())
        environment.insert(name, extra.value(name));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=SingleInstanceHelper.DISABLED_" + test,
                   "--gtest_also_run_disabled_tests"});
}

bool waitForEnd(QProcess &process)
{
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000);
}

TEST(SingleInstanceCallers, ALineWithoutAnEndIsHungUpOnInsteadOfRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SingleInstance first(folder.path(), "app");
    ASSERT_EQ(first.claim(), SingleInstance::Outcome::first);

    // Another process sends on and on without a line end; this one's event
    // loop answers meanwhile.
    constexpr qint64 total = 64 * 1024 * 1024;
    std::atomic<bool> done = false;
    qint64 sent = 0;
    int error = 0;
    std::thread caller([&, path = first.socketPath()] {
        const int fd = connectTo(path);
        if (fd < 0) {
            error = errno;
            done = true;
            return;
        }
        // A side that merely stops reading would leave the sender waiting.
        const timeval patience{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
        const std::string chunk(64 * 1024, 'x');
        while (sent < total) {
            const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n < 0) {
                error = errno;
                break;
            }
            sent += n;
        }
        ::close(fd);
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 60000);
    caller.join();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET)
        << "sent " << sent << " bytes, then: " << std::strerror(error);
}

TEST(SingleInstanceCallers, IdleCallersNeitherKeepALaterLaunchOutNorStay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SingleInstance first(folder.path(), "app-1");
    ASSERT_EQ(first.claim(), SingleInstance::Outcome::first);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    const int openBefore = openDescriptors();

    QProcess idle;
    QProcessEnvironment callers;
    callers.insert("TAVELROW_TEST_IDLE_CALLERS", "200");
    startHelper(idle, "IdleCallers", folder.path(), callers);
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += idle.readAllStandardOutput();
            return said.contains("callers connected") || idle.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_TRUE(said.contains("callers connected")) << said.toStdString();

    // Descriptors for a few callers at a time and a launch, not for every
    // idle caller: as a process that holds a thousand of them would be.
    const DescriptorLimit limit(rlim_t(openBefore + 48));
    ASSERT_TRUE(limit.isSet());
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    startHelper(second, "SecondLaunch", folder.path());
    ASSERT_TRUE(waitForEnd(second)) << "the second launch did not end";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    EXPECT_EQ(asked.size(), 1);

    // And the idle callers still connected are hung up on in the end.
    ASSERT_TRUE(waitForEnd(idle));
    said += idle.readAllStandardOutput();
    EXPECT_EQ(idle.exitCode(), 0) << said.toStdString();
}

struct FolderCase {
    const char *name;
    std::function<QString(const QString &base)> make; // the lock folder, made in `base`
    bool runs;
};

TEST(SingleInstanceFolder, OnlyAFolderOfTheUsersOwnHoldsTheLock)
{
    const auto folderWithMode = [](const QString &base, mode_t mode) {
        const QString path = base + QStringLiteral("/locks");
        ::mkdir(QFile::encodeName(path).constData(), 0700);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    const std::vector<FolderCase> cases = {
        {"missing: made owner-only", [](const QString &base) { return base + "/locks"; }, true},
        {"owner-only", [&](const QString &base) { return folderWithMode(base, 0700); }, true},
        {"others may read", [&](const QString &base) { return folderWithMode(base, 0755); }, true},
        {"others may write", [&](const QString &base) { return folderWithMode(base, 01777); },
         false},
        {"the group may write", [&](const QString &base) { return folderWithMode(base, 0770); },
         false},
        {"a link to an own folder",
         [&](const QString &base) {
             const QString target = folderWithMode(base, 0700);
             QFile::link(target, base + "/link");
             return base + "/link";
         },
         false},
        {"a file",
         [](const QString &base) {
             QFile file(base + "/file");
             file.open(QIODevice::WriteOnly);
             return file.fileName();
         },
         false},
        {"another user's",
         [&](const QString &base) {
             // Only root can give a folder away; anyone else finds one in
             // the root folder.
             if (::geteuid() != 0)
                 return QStringLiteral("/");
             const QString path = folderWithMode(base, 0700);
             EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
             return path;
         },
         false},
    };
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString path = c.make(base.path());
        SingleInstance instance(path, "app");
        if (c.runs) {
            EXPECT_EQ(instance.claim(), SingleInstance::Outcome::first);
            struct stat info {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u);
            EXPECT_TRUE(QFileInfo::exists(instance.lockPath()));
        } else {
            EXPECT_EQ(instance.claim(), SingleInstance::Outcome::refused);
            EXPECT_TRUE(instance.problem().startsWith(path + ": "))
                << instance.problem().toStdString();
            EXPECT_FALSE(QFileInfo::exists(instance.lockPath()));
        }
    }
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("/bin/true"));
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct LockCase {
    const char *name;
    // Puts something at the lock's or the socket's path; `base` is a
    // folder for things that live elsewhere.
    std::function<void(const SingleInstance &paths, const QString &base)> make;
    SingleInstance::Outcome outcome;
    // For an unusable path: what is in the way, and whether it is at the
    // socket's path rather than the lock's.
    const char *reason = "";
    bool socketBlamed = false;
};

TEST(SingleInstanceLock, WhatACrashOrAHandLeavesAtTheLockNeitherStopsNorHangsALaunch)
{
    using Outcome = SingleInstance::Outcome;
    const auto lockFile = [](const QByteArray &bytes) {
        return [bytes](const SingleInstance &paths, const QString &) {
            writeFile(paths.lockPath(), bytes);
        };
    };
    // A running program on this thread, whose event loop answers no one
    // while the launch under test waits.
    std::unique_ptr<SingleInstance> holder;
    const std::vector<LockCase> cases = {
        {"nothing there", [](const SingleInstance &, const QString &) {}, Outcome::first},
        {"empty, as a crash between making and writing it leaves it", lockFile({}), Outcome::first},
        {"garbage", lockFile(QByteArray("not a lock\n\xff\x00\x01", 14)), Outcome::first},
        {"a process that has ended",
         lockFile(QByteArray::number(endedProcessId()) + "\ntavelrow\n"
                  + QSysInfo::machineHostName().toUtf8() + "\n"),
         Outcome::first},
        {"held by a running program that does not answer",
         [&](const SingleInstance &paths, const QString &) {
             const QFileInfo lock(paths.lockPath());
             holder = std::make_unique<SingleInstance>(lock.path(), lock.completeBaseName());
             ASSERT_EQ(holder->claim(), Outcome::first);
         },
         Outcome::failed},
        {"a named pipe",
         [](const SingleInstance &paths, const QString &) {
             ASSERT_TRUE(testsupport::makeFifo(paths.lockPath()));
         },
         Outcome::unusable, "A named pipe, not a lock file"},
        {"a folder",
         [](const SingleInstance &paths, const QString &) {
             ASSERT_TRUE(QDir().mkpath(paths.lockPath()));
         },
         Outcome::unusable, "A folder, not a lock file"},
        {"a link to a file elsewhere",
         [](const SingleInstance &paths, const QString &base) {
             writeFile(base + "/elsewhere", "the user's own");
             ASSERT_TRUE(QFile::link(base + "/elsewhere", paths.lockPath()));
         },
         Outcome::unusable, "A link, not a lock file"},
        {"a link to nothing",
         [](const SingleInstance &paths, const QString &base) {
             ASSERT_TRUE(QFile::link(base + "/nothing", paths.lockPath()));
         },
         Outcome::unusable, "A link, not a lock file"},
        {"a folder where the socket goes",
         [](const SingleInstance &paths, const QString &) {
             ASSERT_TRUE(QDir().mkpath(paths.socketPath()));
         },
         Outcome::unusable, "A folder, not a socket", true},
    };
    for (const LockCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QTemporaryDir base;
        ASSERT_TRUE(folder.isValid() && base.isValid());
        const QString locks = folder.path() + "/locks";
        ASSERT_TRUE(QDir().mkpath(locks));
        const SingleInstance paths(locks, "app");
        c.make(paths, base.path());

        // The launch runs on a thread of its own: one that waits on a pipe
        // is let go in the end and fails the row instead of hanging the run.
        Outcome outcome{};
        QString problem;
        QString inTheWay;
        std::optional<Outcome> later;
        // (A QThread, as sockets want one.)
        EXPECT_TRUE(testsupport::returnsWithoutWaitingOn(paths.lockPath(), [&] {
            const std::unique_ptr<QThread> thread(QThread::create([&] {
                SingleInstance launch(locks, "app");
                outcome = launch.claim(1000);
                problem = launch.problem();
                inTheWay = launch.inTheWay();
                // Holding the lock now, it keeps a later launch out (no one
                // answers that one: this thread runs no event loop).
                if (outcome == Outcome::first)
                    later = SingleInstance(locks, "app").claim(200);
            }));
            thread->start();
            thread->wait();
        }));
        holder.reset();

        EXPECT_EQ(outcome, c.outcome);
        if (c.outcome == Outcome::first) {
            EXPECT_EQ(later, std::optional(Outcome::failed));
        }
        if (c.outcome == Outcome::unusable) {
            const QString blamed = c.socketBlamed ? paths.socketPath() : paths.lockPath();
            EXPECT_EQ(problem, blamed + ": " + c.reason);
            EXPECT_EQ(inTheWay,
                      QString(c.socketBlamed ? "its socket" : "its lock") + " is in the way. "
                          + problem);
        }
        // Nothing elsewhere is written or made through a link.
        QFile elsewhere(base.path() + "/elsewhere");
        if (elsewhere.exists()) {
            ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
            EXPECT_EQ(elsewhere.readAll(), "the user's own");
        }
        EXPECT_FALSE(QFileInfo::exists(base.path() + "/nothing"));
    }
}

// Sets an environment variable (or clears it, for an empty value) for its
// life.
class Variable {
public:
    Variable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Variable()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

TEST(SingleInstanceFolder, WithoutARuntimeFolderTheLockGoesToAFolderOfTheUsersOwn)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const Variable runtime("XDG_RUNTIME_DIR", {});
    const Variable tmp("TMPDIR", QFile::encodeName(temp.path()));

    const auto instance = SingleInstance::forDataFolder("/a/Tavelrow");
    const QString folder = QFileInfo(instance->lockPath()).path();
    EXPECT_EQ(QFileInfo(folder).path(), temp.path()) << folder.toStdString();
    EXPECT_NE(folder, temp.path());
    ASSERT_EQ(instance->claim(), SingleInstance::Outcome::first);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Made by someone else in the shared folder, it does not do.
    QTemporaryDir otherTemp;
    const Variable otherTmp("TMPDIR", QFile::encodeName(otherTemp.path()));
    const auto planted = SingleInstance::forDataFolder("/a/Tavelrow");
    const QString plantedFolder = QFileInfo(planted->lockPath()).path();
    ASSERT_EQ(::mkdir(QFile::encodeName(plantedFolder).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(plantedFolder).constData(), 0777), 0);
    EXPECT_EQ(planted->claim(), SingleInstance::Outcome::refused);
}

// Run only as processes of the tests above.
TEST(SingleInstanceHelper, DISABLED_SecondLaunch)
{
    const QString folder = qEnvironmentVariable(folderVariable);
    ASSERT_FALSE(folder.isEmpty());
    SingleInstance second(folder, "app-1");
    ASSERT_EQ(second.claim(), SingleInstance::Outcome::handedOver);
}

// Connects the given number of times, says so, sends nothing, and waits
// until each connection has been hung up on.
TEST(SingleInstanceHelper, DISABLED_IdleCallers)
{
    const QString folder = qEnvironmentVariable(folderVariable);
    ASSERT_FALSE(folder.isEmpty());
    const int count = qEnvironmentVariableIntValue("TAVELROW_TEST_IDLE_CALLERS");
    const QString socketPath = SingleInstance(folder, "app-1").socketPath();
    std::vector<pollfd> callers;
    for (int i = 0; i < count; ++i) {
        const int fd = connectTo(socketPath);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        callers.push_back(pollfd{fd, POLLIN, 0});
    }
    std::printf("callers connected\n");
    std::fflush(stdout);

    std::size_t open = callers.size();
    const QDeadlineTimer deadline(40000);
    while (open > 0 && !deadline.hasExpired()) {
        if (::poll(callers.data(), callers.size(), 100) <= 0)
            continue;
        for (pollfd &caller : callers) {
            if (caller.fd < 0 || caller.revents == 0)
                continue;
            char byte;
            if (::recv(caller.fd, &byte, 1, 0) <= 0) {
                ::close(caller.fd);
                caller.fd = -1;
                --open;
            }
        }
    }
    EXPECT_EQ(open, 0u) << "callers still connected";
}

} // namespace
} // namespace tavelrow::testing
