// The resident memory of the real program, driven as a user would: a
// 100-step recording of 1600 x 1000 pictures in a home folder of its own,
// the program started in the tray, its window opened by a second launch,
// every step shown one after the other (Down in the step list), the window
// closed, opened again, and the recording exported as HTML, Markdown and
// PDF through the File menu and the save dialog. It prints the program's
// resident memory idle, its peak while the steps were shown, 5 s after the
// window closed, with the window open again, its peak during the exports
// and 10 s after the last one (the window still open).
// Run it by hand in a session with a window manager and a tray:
//
//   scripts/harness --wm --tray build/benchmarks/ui/ProgramMemoryBenchmark
//
// TAVELROW_BENCH_ROUNDS runs it that many times (a fresh program each);
// TAVELROW_BENCH_SHOTS=<folder> keeps a screenshot of each phase there;
// TAVELROW_BENCH_PROGRAM=<path> drives another build of the program;
// TAVELROW_BENCH_SMAPS=1 lists its largest anonymous mappings after the
// close and after the exports (the heap, thread arenas, single pictures).

#include "TavelrowKit/ConfigFile.h"
#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/Recording.h"
#include "TavelrowKit/RecordingStore.h"
#include "TavelrowKit/TavelrowConfig.h"
#include "support/LiveSession.h"
#include "x11/SyntheticInput.h"

#include "LiveProgram.h"

#include "benchmarks/support/ProcessMemory.h"
#include "benchmarks/support/Spread.h"
#include "benchmarks/support/Screenshot.h"
#include "benchmarks/support/Table.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavelrow;
using namespace tavelrow::live;
using tavelrow::bench::loadAverage;

namespace {

constexpr int stepCount = 100;
constexpr int pictureWidth = 1600;
constexpr int pictureHeight = 1000;

QString programPath()
{
    const QString wanted = qEnvironmentVariable("TAVELROW_BENCH_PROGRAM");
    return wanted.isEmpty() ? QStringLiteral(TAVELROW_PROGRAM) : wanted;
}

int rounds()
{
    const int wanted = qEnvironmentVariableIntValue("TAVELROW_BENCH_ROUNDS");
    return wanted > 0 ? wanted : 1;
}

double mib(qint64 kib)
{
    return double(kib) / 1024;
}

// Lets Qt events run for a while (the driver's own; the program runs apart).
void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

// CPU time the process has used, in clock ticks; -1 when it is gone.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// Waits until the process has used (nearly) no CPU for a whole second.
bool settled(qint64 pid, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    qint64 before = cpuTicks(pid);
    while (timer.elapsed() < timeoutMs) {
        pause(1000);
        const qint64 now = cpuTicks(pid);
        if (now < 0)
            return false;
        if (now - before <= 2)
            return true;
        before = now;
    }
    return false;
}

void writeRecording(const QString &dataFolder)
{
    TavelrowConfig config;
    config.onboardingDone = true;
    ConfigFile::save(config, dataFolder + "/config.json");
    const RecordingStore store(dataFolder + "/Recordings");
    Recording recording(QUuid::createUuid(), QStringLiteral("Memory walk"), Date::now());
    for (int i = 0; i < stepCount; ++i) {
        const QUuid id = QUuid::createUuid();
        const QImage picture = bench::makeScreenshot(pictureWidth, pictureHeight, quint32(2000 + i));
        const QString image = store.saveImage(Imaging::pngData(picture).value_or(QByteArray()), recording.id, id);
        const QList<Redaction> boxes = {Redaction(QUuid::createUuid(), NormRect{0.05, 0.1, 0.2, 0.05})};
        recording.steps.append(Step(id, StepKind::click, QStringLiteral("Click the button number %1").arg(i + 1),
                                    QString(), image, NormPoint{0.3 + 0.004 * i, 0.6}, boxes,
                                    QStringLiteral("Files"), std::nullopt, std::nullopt, Date::now(),
                                    std::nullopt));
    }
    store.save(recording);
}

struct Figures {
    qint64 idle = -1;
    qint64 walkPeak = -1;
    qint64 afterWalk = -1;
    qint64 afterClose = -1;
    qint64 reopened = -1;
    qint64 exportPeak = -1;
    qint64 afterExport = -1;
    bool exported = false;
};

class Driver {
public:
    Driver(const QString &home, qint64 pid) : m_home(home), m_pid(pid), m_windows(pid) {}

    qint64 rss() const { return bench::statusKiB("VmRSS:", m_pid); }
    qint64 peak() const { return bench::statusKiB("VmHWM:", m_pid); }
    bool resetPeak() const { return bench::resetPeak(m_pid); }

    std::optional<ShownWindow> window() { return m_windows.mainWindow(); }

    // A second launch, as the user starts the program again: the running
    // one shows its window.
    bool openWindow()
    {
        QProcess second;
        second.setProcessEnvironment(programEnvironment(m_home));
        second.start(programPath(), {});
        if (!second.waitForFinished(30000))
            return false;
        return waitUntil([&] { return window().has_value(); }, 20000);
    }

    void closeWindow()
    {
        if (const auto shown = window())
            m_windows.close(*shown);
        waitUntil([&] { return !window().has_value(); }, 20000);
    }

    void key(const char *name, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_input.tap(m_input.keycodeNamed(name));
        xcb_flush(m_input.connection());
    }

    void click(QPoint at) { m_input.click(at); }

    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAVELROW_BENCH_SHOTS");
        if (folder.isEmpty())
            return;
        x11::X11Connection x;
        const xcb_screen_t *screen = x.screen();
        auto image = x11::reply(xcb_get_image_reply(
            x.get(),
            xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, ~0u),
            nullptr));
        if (!image)
            return;
        // 24-bit Z-pixmap pixels: blue, green, red, padding.
        const QImage picture(xcb_get_image_data(image.get()), screen->width_in_pixels, screen->height_in_pixels,
                             QImage::Format_RGB32);
        picture.save(folder + "/" + name + ".png");
    }

    // Shows every step in turn, at the pace of a user reading quickly.
    void walkSteps()
    {
        const auto shown = window();
        if (!shown)
            return;
        // The first step's row: the list starts below the editor's header,
        // right of the sidebar.
        click(shown->rect.topLeft() + QPoint(330, 190));
        settled(m_pid);
        shot("walk-start");
        for (int i = 1; i < stepCount; ++i) {
            key("DOWN");
            pause(120);
        }
        settled(m_pid);
        shot("walk-end");
    }

    // Exports through File > Export > the format's item, and accepts the
    // save dialog's proposal (a new name in the home folder). True once the
    // file is written and the program has gone quiet.
    bool exportAs(int itemIndex, const QString &written)
    {
        // The editor's Export button, at the right of its header.
        const auto shown = window();
        if (!shown)
            return false;
        click(QPoint(shown->rect.right() - 60, shown->rect.top() + 60));
        pause(500);
        key("DOWN", itemIndex + 1);
        key("RTRN");
        const bool dialog = waitUntil([&] { return dialogShown(); }, 20000);
        pause(500);
        shot("dialog-" + QFileInfo(written).fileName());
        if (!dialog)
            return false;
        key("RTRN");
        const bool done = waitUntil([&] { return QFileInfo::exists(m_home + "/" + written); }, 120000);
        settled(m_pid);
        return done;
    }

private:
    bool dialogShown()
    {
        // The dialog is a second managed window of the program; the main
        // window is titled "Tavelrow", the dialog after the format.
        x11::X11Connection x;
        auto tree = x11::reply(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr));
        if (!tree)
            return false;
        const xcb_window_t *tops = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (titledExport(x, tops[i], 0))
                return true;
        }
        return false;
    }

    bool titledExport(x11::X11Connection &x, xcb_window_t window, int depth)
    {
        if (depth > 1)
            return false;
        if (x.text(window, x.atom("_NET_WM_NAME")).value_or(QString()).startsWith(QStringLiteral("Export as")))
            return true;
        auto tree = x11::reply(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr));
        if (!tree)
            return false;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (titledExport(x, children[i], depth + 1))
                return true;
        }
        return false;
    }

    QString m_home;
    qint64 m_pid;
    ProcessWindows m_windows;
    tavelrow::testing::SyntheticInput m_input;
};

// The session's file manager, which the program asks to show each export:
// it shows nothing, so no other program starts in the session.
class QuietFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public Q_SLOTS:
    Q_SCRIPTABLE void ShowItems(const QStringList &, const QString &) {}
};

// TAVELROW_BENCH_SMAPS=1: the program's largest anonymous mappings.
void smaps(qint64 pid)
{
    if (!qEnvironmentVariableIsSet("TAVELROW_BENCH_SMAPS"))
        return;
    QProcess::execute("sh", {"-c", QStringLiteral("awk '/^[0-9a-f]+-/{name=$6; range=$1} /^Rss:/{ if ($2 > 500 && name !~ /\\.so/) print $2, range, name}' /proc/%1/smaps | sort -rn | head -30").arg(pid)});
}

std::optional<Figures> runOnce()
{
    QTemporaryDir home;
    const QString dataFolder = home.path() + "/Tavelrow";
    QDir().mkpath(dataFolder);
    std::printf("writing a recording of %d pictures of %d x %d...\n", stepCount, pictureWidth, pictureHeight);
    std::fflush(stdout);
    writeRecording(dataFolder);

    QProcess program;
    program.setProcessEnvironment(programEnvironment(home.path()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(programPath(), {});
    if (!program.waitForStarted(10000))
        return std::nullopt;
    // Ends it however this round ends.
    const std::shared_ptr<void> stop(nullptr, [&](void *) { stopProcess(program, 10000); });
    Driver driver(home.path(), program.processId());
    ProcessWindows windows(program.processId());
    if (!waitUntil([&] { return windows.trayIcon().has_value(); }, 30000)) {
        std::printf("the tray icon did not show: run under scripts/harness --wm --tray\n");
        return std::nullopt;
    }
    settled(program.processId());
    pause(2000);
    Figures figures;
    figures.idle = driver.rss();
    std::printf("idle in the tray: %.1f MiB\n", mib(figures.idle));

    driver.resetPeak();
    if (!driver.openWindow()) {
        std::printf("the window did not open\n");
        return std::nullopt;
    }
    settled(program.processId());
    driver.shot("window");
    driver.walkSteps();
    figures.walkPeak = driver.peak();
    figures.afterWalk = driver.rss();
    std::printf("every step shown: now %.1f MiB, peak %.1f MiB\n", mib(figures.afterWalk), mib(figures.walkPeak));

    driver.closeWindow();
    pause(5000);
    figures.afterClose = driver.rss();
    smaps(program.processId());
    std::printf("5 s after the window closed: %.1f MiB\n", mib(figures.afterClose));

    driver.resetPeak();
    if (!driver.openWindow()) {
        std::printf("the window did not open again\n");
        return figures;
    }
    settled(program.processId());
    figures.reopened = driver.rss();
    std::printf("window open again, before the exports: %.1f MiB\n", mib(figures.reopened));
    const QString base = QStringLiteral("Memory walk");
    // Items in menu order: Markdown, PDF, HTML.
    const bool html = driver.exportAs(2, base + ".html");
    const bool markdown = driver.exportAs(0, base);
    const bool pdf = driver.exportAs(1, base + ".pdf");
    figures.exported = html && markdown && pdf;
    figures.exportPeak = driver.peak();
    std::printf("exports written: HTML %s, Markdown %s, PDF %s; peak %.1f MiB, right after %.1f MiB\n",
                html ? "yes" : "NO", markdown ? "yes" : "NO", pdf ? "yes" : "NO", mib(figures.exportPeak),
                mib(driver.rss()));
    pause(10000);
    figures.afterExport = driver.rss();
    smaps(program.processId());
    std::printf("10 s after the last export (window open): %.1f MiB\n", mib(figures.afterExport));
    driver.shot("exported");
    std::fflush(stdout);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!sessionAvailable()) {
        std::printf("needs a live session: scripts/harness --wm --tray %s\n", argv[0]);
        return 2;
    }
    std::printf("%d cores; load average %s\n", QThread::idealThreadCount(), qPrintable(loadAverage()));
    QuietFileManager fileManager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportScriptableSlots)
        || !bus.registerService("org.freedesktop.FileManager1")) {
        std::printf("could not stand in for the session's file manager\n");
        return 2;
    }
    std::vector<Figures> all;
    for (int i = 0; i < rounds(); ++i) {
        if (const auto figures = runOnce())
            all.push_back(*figures);
    }
    std::printf("load average %s\n", qPrintable(loadAverage()));
    if (all.empty())
        return 1;
    // The highest of the rounds: the goals are bounds.
    const auto highest = [&](qint64 Figures::*field) {
        qint64 top = -1;
        for (const Figures &f : all)
            top = std::max(top, f.*field);
        return mib(top);
    };
    const auto row = [&](const QString &figure, qint64 Figures::*field, const QString &target) {
        bench::tableRow(figure, QStringLiteral("%1 MiB").arg(highest(field), 0, 'f', 1),
                        QStringLiteral("idle %1 MiB").arg(highest(&Figures::idle), 0, 'f', 1), target);
    };
    row(QStringLiteral("program idle in the tray"), &Figures::idle, QString());
    row(QStringLiteral("program peak, 100 steps shown"), &Figures::walkPeak, QString());
    row(QStringLiteral("program 5 s after the window closed"), &Figures::afterClose, QStringLiteral("<= idle + 30 MB"));
    row(QStringLiteral("program with the window open again"), &Figures::reopened, QString());
    row(QStringLiteral("program peak, exports"), &Figures::exportPeak, QString());
    row(QStringLiteral("program 10 s after exporting all three"), &Figures::afterExport,
        QStringLiteral("<= idle + 30 MB"));
    const bool exported = std::all_of(all.begin(), all.end(), [](const Figures &f) { return f.exported; });
    return exported ? 0 : 1;
}

#include "ProgramMemoryBenchmark.moc"
