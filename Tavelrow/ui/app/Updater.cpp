#include "Tavelrow/ui/app/Updater.h"

#include <QApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace tavelrow {

namespace {

// Keeps no cookie a feed server sets.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

Updater::Settings Updater::builtInSettings()
{
    Settings settings;
    const QString feed = QStringLiteral(TAVELROW_UPDATE_FEED);
    if (!feed.isEmpty())
        settings.feed = QUrl(feed);
    settings.downloadPage = QUrl(QStringLiteral(TAVELROW_DOWNLOAD_PAGE));
    settings.appName = QStringLiteral(TAVELROW_DISPLAY_NAME);
    settings.appVersion = QStringLiteral(TAVELROW_VERSION);
    return settings;
}

Updater::Updater(Settings settings, Opener open, Alert alert, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_open(std::move(open))
    , m_alert(alert ? std::move(alert) : Alert(&Updater::showMessageBox))
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setCookieJar(new NoCookies(m_network));
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

Updater::~Updater() = default;

void Updater::checkForUpdates()
{
    if (m_checking || !m_settings.feed)
        return;
    m_checking = true;
    QPointer<Updater> self(this);
    probeFeed(*m_settings.feed, [self](ProbeOutcome outcome) {
        if (!self)
            return;
        self->m_checking = false;
        switch (outcome) {
        case ProbeOutcome::proceed:
            if (self->m_open)
                self->m_open(self->m_settings.downloadPage);
            break;
        case ProbeOutcome::upToDate:
            self->m_alert(QStringLiteral("You\u2019re up to date"), self->upToDateText());
            break;
        case ProbeOutcome::failed:
            self->m_alert(QStringLiteral("Couldn\u2019t check for updates"), self->failedText());
            break;
        }
    });
}

void Updater::probeFeed(const QUrl &feed, std::function<void(ProbeOutcome)> done)
{
    QNetworkRequest request(feed);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(m_settings.timeout.count()));
    QNetworkReply *reply = m_network->head(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // An answer with an error status is still an answer; only a
        // transport failure or a time-out has no status.
        if (!status.isValid()) {
            done(ProbeOutcome::failed);
            return;
        }
        done(outcomeForStatus(status.toInt()));
    });
}

Updater::ProbeOutcome Updater::outcomeForStatus(int status)
{
    if ((status >= 200 && status <= 299) || status == 405 || status == 501)
        return ProbeOutcome::proceed;
    if (status == 404 || status == 410)
        return ProbeOutcome::upToDate;
    return ProbeOutcome::failed;
}

QString Updater::appName() const
{
    return m_settings.appName.isEmpty() ? QStringLiteral("This app") : m_settings.appName;
}

QString Updater::upToDateText() const
{
    return appName() + QLatin1Char(' ') + m_settings.appVersion + QStringLiteral(" is the newest version.");
}

QString Updater::failedText() const
{
    return QStringLiteral("Check your internet connection and try again.");
}

void Updater::showMessageBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral(TAVELROW_DISPLAY_NAME), title,
                    QMessageBox::Ok);
    box.setInformativeText(text);
    box.exec();
}

} // namespace tavelrow
