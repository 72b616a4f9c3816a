#include "Tavelrow/ui/app/Updater.h"

#include <QApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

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
    QPointer<Updater> self(this);
    ask(feed, Method::head,
        [self, feed, done = std::move(done)](std::optional<int> status) mutable {
            if (!status) {
                done(ProbeOutcome::failed);
                return;
            }
            // A server that does not take HEAD has said nothing about the
            // version yet: the same question with GET gets the real answer.
            if ((*status == 405 || *status == 501) && self) {
                self->ask(feed, Method::get, [done = std::move(done)](std::optional<int> answer) {
                    done(answer ? outcomeForStatus(*answer) : ProbeOutcome::failed);
                });
                return;
            }
            done(outcomeForStatus(*status));
        });
}

void Updater::ask(const QUrl &feed, Method method, std::function<void(std::optional<int>)> answered)
{
    QNetworkRequest request(feed);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(m_settings.timeout.count()));
    QNetworkReply *reply =
        method == Method::head ? m_network->head(request) : m_network->get(request);
    // Only the status line matters: a body is never read, so a GET stops
    // as soon as the final answer's headers are in.
    auto status = std::make_shared<std::optional<int>>();
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, status] {
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid() || *status)
            return;
        const int value = code.toInt();
        // A redirect the policy follows is not the answer yet.
        if (value >= 300 && value <= 399
            && reply->header(QNetworkRequest::LocationHeader).isValid())
            return;
        *status = value;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, status, answered = std::move(answered)] {
        reply->deleteLater();
        if (!*status) {
            // An answer with an error status is still an answer; only a
            // transport failure or a time-out has no status.
            const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (code.isValid())
                *status = code.toInt();
        }
        answered(*status);
    });
}

Updater::ProbeOutcome Updater::outcomeForStatus(int status)
{
    if (status >= 200 && status <= 299)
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
