#pragma once

#include "LiveSession.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace tavelrow::live {

// A web browser of the system, started for one test on one of our own local
// pages: a profile folder of its own that goes away with it, no network
// (nothing but the page file is opened, and a proxy that leads nowhere
// catches anything else), accessibility switched on. It runs in a process
// group of its own, so every helper process it started is stopped with it
// when the object goes away.
class BrowserProcess {
public:
    enum class Kind { chromium, firefox };

    BrowserProcess(Kind kind, const QString &pageFile, const QRect &window);
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess &) = delete;
    BrowserProcess &operator=(const BrowserProcess &) = delete;

    // Whether the browser is installed.
    static bool installed(Kind kind);
    // The folder of the pages made for the live tests.
    static QString pages();

    qint64 pid() const;

    // Waits until the browser shows the page's document with the given
    // title over AT-SPI, and gives the document's rectangle on screen.
    std::optional<QRect> waitForDocument(const QString &title, int timeoutMs = patienceMs);

    // Waits until an entry of an open list or menu with the name shows, and
    // gives its rectangle on screen (an option of an open select list).
    std::optional<QRect> waitForListItem(const QString &name, int timeoutMs = patienceMs);

    // Stops and continues the browser's own process (SIGSTOP, SIGCONT): its
    // pages keep running, but it shows nothing new meanwhile.
    void pause();
    void resume();

private:
    void stop();

    QTemporaryDir m_profile;
    QProcess m_process;
    qint64 m_group = 0;
    bool m_paused = false;
};

} // namespace tavelrow::live
