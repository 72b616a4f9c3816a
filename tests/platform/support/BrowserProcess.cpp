#include "BrowserProcess.h"

#include "LiveSession.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <atspi/atspi.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tavelrow::live {

namespace {

QString program(BrowserProcess::Kind kind)
{
    return QStandardPaths::findExecutable(kind == BrowserProcess::Kind::chromium ? "chromium"
                                                                                 : "firefox-esr");
}

// Firefox reads these from the profile: nothing to fetch, nothing to ask.
const char firefoxPrefs[] = R"(user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.no_proxies_on", "");
user_pref("network.dns.disabled", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.update.enabled", false);
user_pref("accessibility.force_disabled", -1);
)";

bool failed(GError *&error)
{
    if (!error)
        return false;
    g_clear_error(&error);
    return true;
}

std::optional<QRect> extents(AtspiAccessible *a)
{
    AtspiComponent *component = atspi_accessible_get_component_iface(a);
    if (!component)
        return std::nullopt;
    GError *error = nullptr;
    AtspiRect *r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    std::optional<QRect> rect;
    if (!failed(error) && r && r->width > 0 && r->height > 0)
        rect = QRect(r->x, r->y, r->width, r->height);
    g_free(r);
    return rect;
}

// The first showing element of the process with the role and name, searched
// breadth first through at most a few thousand elements.
std::optional<QRect> findShowing(qint64 pid, AtspiRole wanted, const QString &wantedName)
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    GError *error = nullptr;
    QList<AtspiAccessible *> queue;
    const gint apps = atspi_accessible_get_child_count(desktop, &error);
    failed(error);
    for (gint i = 0; i < apps; ++i) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, &error);
        if (failed(error) || !app)
            continue;
        const guint appPid = atspi_accessible_get_process_id(app, &error);
        if (!failed(error) && qint64(appPid) == pid)
            queue.append(app);
        else
            g_object_unref(app);
    }
    g_object_unref(desktop);
    std::optional<QRect> found;
    for (qsizetype next = 0; next < queue.size() && next < 4000 && !found; ++next) {
        AtspiAccessible *node = queue[next];
        const AtspiRole role = atspi_accessible_get_role(node, &error);
        if (failed(error))
            continue;
        if (role == wanted) {
            gchar *name = atspi_accessible_get_name(node, &error);
            if (!failed(error) && name && QString::fromUtf8(name) == wantedName)
                found = extents(node);
            g_free(name);
            if (found)
                break;
        }
        const gint count = atspi_accessible_get_child_count(node, &error);
        if (failed(error))
            continue;
        for (gint i = 0; i < count && i < 200; ++i) {
            AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, &error);
            if (failed(error) || !child)
                continue;
            AtspiStateSet *states = atspi_accessible_get_state_set(child);
            const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
            if (states)
                g_object_unref(states);
            if (showing)
                queue.append(child);
            else
                g_object_unref(child);
        }
    }
    for (AtspiAccessible *a : queue)
        g_object_unref(a);
    return found;
}

} // namespace

QString BrowserProcess::pages()
{
    return QStringLiteral(TAVELROW_TEST_WEB_PAGES);
}

bool BrowserProcess::installed(Kind kind)
{
    return !program(kind).isEmpty();
}

BrowserProcess::BrowserProcess(Kind kind, const QString &pageFile, const QRect &window)
{
    const QString url = QUrl::fromLocalFile(pageFile).toString();
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_profile.path());
    if (kind == Kind::chromium) {
        arguments = {"--user-data-dir=" + m_profile.path(),
                     "--force-renderer-accessibility",
                     "--no-first-run",
                     "--no-default-browser-check",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--disable-features=Translate,MediaRouter,OptimizationHints",
                     "--proxy-server=127.0.0.1:9",
                     "--disable-gpu",
                     "--password-store=basic",
                     QString("--window-position=%1,%2").arg(window.x()).arg(window.y()),
                     QString("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                     "--app=" + url};
        // Chromium refuses to run as root inside its sandbox.
        if (::geteuid() == 0)
            arguments.prepend("--no-sandbox");
    } else {
        QFile prefs(m_profile.path() + "/user.js");
        if (prefs.open(QIODevice::WriteOnly))
            prefs.write(firefoxPrefs);
        environment.insert("MOZ_CRASHREPORTER_DISABLE", "1");
        arguments = {"--no-remote", "--new-instance", "--profile", m_profile.path(),
                     "--width", QString::number(window.width()),
                     "--height", QString::number(window.height()), url};
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A group of its own: the browser's helpers go away with it.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start(program(kind), arguments);
    if (m_process.waitForStarted(10000))
        m_group = m_process.processId();
}

BrowserProcess::~BrowserProcess()
{
    stop();
}

qint64 BrowserProcess::pid() const
{
    return m_group;
}

std::optional<QRect> BrowserProcess::waitForDocument(const QString &title, int timeoutMs)
{
    if (m_group <= 0)
        return std::nullopt;
    std::optional<QRect> document;
    waitUntil(
        [&] {
            if (m_process.state() == QProcess::NotRunning)
                return true;
            document = findShowing(pid(), ATSPI_ROLE_DOCUMENT_WEB, title);
            return document.has_value();
        },
        timeoutMs);
    return document;
}

std::optional<QRect> BrowserProcess::waitForListItem(const QString &name, int timeoutMs)
{
    std::optional<QRect> item;
    waitUntil(
        [&] {
            item = findShowing(pid(), ATSPI_ROLE_LIST_ITEM, name);
            if (!item)
                item = findShowing(pid(), ATSPI_ROLE_MENU_ITEM, name);
            return item.has_value();
        },
        timeoutMs);
    return item;
}

void BrowserProcess::pause()
{
    if (m_group > 0 && !m_paused) {
        ::kill(pid_t(m_group), SIGSTOP);
        m_paused = true;
    }
}

void BrowserProcess::resume()
{
    if (m_paused) {
        ::kill(pid_t(m_group), SIGCONT);
        m_paused = false;
    }
}

void BrowserProcess::stop()
{
    const qint64 group = m_group;
    if (group <= 0)
        return;
    resume();
    ::kill(pid_t(-group), SIGTERM);
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(2000);
    // Helpers that outlived the browser itself get a few seconds to follow
    // it before they are killed.
    const auto groupGone = [group] { return ::kill(pid_t(-group), 0) != 0; };
    if (!waitUntil(groupGone, 5000))
        ::kill(pid_t(-group), SIGKILL);
}

} // namespace tavelrow::live
