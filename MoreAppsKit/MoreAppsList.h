#pragma once

#include "MoreAppsKit/MoreAppsConfig.h"
#include "MoreAppsKit/MoreAppsFeed.h"
#include "MoreAppsKit/MoreAppsLoader.h"
#include "MoreAppsKit/MoreAppsMemo.h"
#include "MoreAppsKit/MoreAppsSource.h"

#include <QFuture>
#include <QList>
#include <QObject>

namespace MoreAppsKit {

// The entries a host shows: filled at once from the memo or the local copies,
// filtered for the host, and refreshed from the maker's site on request.
// Main thread only.
class MoreAppsList : public QObject {
    Q_OBJECT
public:
    MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool useMemo,
                 QObject *parent = nullptr);
    // The same with a memo of the caller's.
    MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool useMemo, MoreAppsMemo &memo,
                 QObject *parent = nullptr);

    const QList<MoreAppsEntry> &apps() const { return m_apps; }
    MoreAppsSource source() const { return m_source; }
    const MoreAppsConfig &config() const { return m_config; }
    const MoreAppsLoader &loader() const { return m_loader; }

    // Shows a feed: its entries for this host, and where it came from.
    void apply(const MoreAppsFeed &feed, MoreAppsSource source);

    // The feed's entries in order, without the host itself, its application
    // id, or (for App Store builds) anything not in the App Store.
    QList<MoreAppsEntry> visibleApps(const QList<MoreAppsEntry> &entries) const;

    // Downloads when the config allows and the feed is due; a new feed is
    // shown as "network" and kept in the memo as "cache". Anything else
    // leaves the list as it is. The future finishes once that is done.
    QFuture<void> refresh();

signals:
    void appsChanged();
    void sourceChanged();

private:
    MoreAppsConfig m_config;
    MoreAppsLoader m_loader;
    MoreAppsMemo *m_memo;
    QList<MoreAppsEntry> m_apps;
    MoreAppsSource m_source = MoreAppsSource::none;
};

} // namespace MoreAppsKit
