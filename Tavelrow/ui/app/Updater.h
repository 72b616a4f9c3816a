#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tavelrow {

// The update check the user asks for. Linux programs are updated by their
// distribution or from the maker's download page, so nothing is downloaded
// here: a HEAD request to the feed address, which names the running
// version, tells whether a newer one exists (200), none does (404, 410), or
// the check failed; a server that refuses HEAD (405, 501) is asked again
// with GET. Only a newer version opens the download page in the browser.
class Updater : public QObject {
    Q_OBJECT
public:
    enum class ProbeOutcome { proceed, upToDate, failed };

    struct Settings {
        // Carries the running version; none: no update check at all.
        std::optional<QUrl> feed;
        // Where a newer version is offered.
        QUrl downloadPage;
        QString appName;
        QString appVersion;
        std::chrono::milliseconds timeout{15000};
    };
    // Shows one of the two results (title, text).
    using Alert = std::function<void(const QString &title, const QString &text)>;
    // Opens the download page.
    using Opener = std::function<void(const QUrl &)>;

    // The settings this program was built with.
    static Settings builtInSettings();

    // Without `alert`, results show as message boxes.
    Updater(Settings settings, Opener open, Alert alert = {}, QObject *parent = nullptr);
    ~Updater() override;

    // Whether the program was built with a feed address.
    bool canCheck() const { return m_settings.feed.has_value(); }
    bool checking() const { return m_checking; }

    // The check asked for by the user. Ignored while one runs.
    void checkForUpdates();
    // Sends the HEAD request (and the GET one a server that refuses HEAD
    // needs) and hands over its outcome on this thread.
    void probeFeed(const QUrl &feed, std::function<void(ProbeOutcome)> done);

    // What the status of the feed's final answer says.
    static ProbeOutcome outcomeForStatus(int status);
    // The display name, or "This app" without one.
    QString appName() const;
    QString upToDateText() const;
    QString failedText() const;

    static void showMessageBox(const QString &title, const QString &text);

private:
    enum class Method { head, get };
    // Sends one request; hands over the answer's HTTP status, or nothing
    // when no answer came (transport failure, time-out).
    void ask(const QUrl &feed, Method method, std::function<void(std::optional<int>)> answered);

    Settings m_settings;
    Opener m_open;
    Alert m_alert;
    QNetworkAccessManager *m_network;
    bool m_checking = false;
};

} // namespace tavelrow
