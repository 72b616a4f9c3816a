#include "MoreAppsKit/MoreAppsList.h"

#include <QCoreApplication>
#include <QPointer>

namespace MoreAppsKit {

MoreAppsList::MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool useMemo,
                           QObject *parent)
    : MoreAppsList(std::move(config), std::move(loader), useMemo, MoreAppsMemo::shared(), parent)
{
}

MoreAppsList::MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool useMemo,
                           MoreAppsMemo &memo, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_loader(std::move(loader)), m_memo(&memo)
{
    if (useMemo && m_memo->value()) {
        const auto &[feed, source] = *m_memo->value();
        apply(feed, source);
        return;
    }
    const auto [feed, source] = m_loader.loadLocal();
    if (!feed)
        return;
    apply(*feed, source);
    if (useMemo)
        m_memo->store(*feed, source);
}

void MoreAppsList::apply(const MoreAppsFeed &feed, MoreAppsSource source)
{
    QList<MoreAppsEntry> apps = visibleApps(feed.apps);
    if (apps != m_apps) {
        m_apps = std::move(apps);
        emit appsChanged();
    }
    if (source != m_source) {
        m_source = source;
        emit sourceChanged();
    }
}

QList<MoreAppsEntry> MoreAppsList::visibleApps(const QList<MoreAppsEntry> &entries) const
{
    QList<MoreAppsEntry> visible;
    for (const MoreAppsEntry &entry : entries) {
        if (entry.id == m_config.thisApp)
            continue;
        if (m_config.bundleID && entry.bundleId && *m_config.bundleID == *entry.bundleId)
            continue;
        if (!m_config.isDirect && !entry.isAppStore())
            continue;
        visible << entry;
    }
    return visible;
}

QFuture<void> MoreAppsList::refresh()
{
    if (!m_config.allowsNetwork)
        return QtFuture::makeReadyFuture();

    // The result is applied on the main thread; the memo is kept up to date
    // even when this list is gone by then.
    QPointer<MoreAppsList> self = this;
    MoreAppsMemo *memo = m_memo;
    return m_loader.refresh().then(QCoreApplication::instance(),
                                   [self, memo](const std::optional<MoreAppsFeed> &feed) {
                                       if (!feed)
                                           return;
                                       if (self)
                                           self->apply(*feed, MoreAppsSource::network);
                                       memo->store(*feed, MoreAppsSource::cache);
                                   });
}

} // namespace MoreAppsKit
