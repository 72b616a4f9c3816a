#pragma once

#include "MoreAppsKit/MoreAppsConfig.h"
#include "MoreAppsKit/MoreAppsList.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace MoreAppsKit {

class MoreAppsRowButton;

// The maker's other applications, one link row per entry, then (for direct
// builds) a row that opens the maker's page of all its applications, and a
// footer saying where the links lead. Shows the local copy at once and asks
// for a refresh each time it comes on screen.
class MoreAppsListView : public QWidget {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl &)>;

    // Builds its own list with every default; appId names the cache folder.
    MoreAppsListView(const MoreAppsConfig &config, const QString &appId,
                     QWidget *parent = nullptr);
    // Shows a ready list; the view takes it over when it has no parent.
    explicit MoreAppsListView(MoreAppsList *list, QWidget *parent = nullptr);

    MoreAppsList *list() const { return m_list; }

    // How links are opened; the desktop's URL handler by default.
    void setUrlOpener(UrlOpener opener);

    // The rows in order, the see-all row last when there is one.
    QList<MoreAppsRowButton *> rows() const { return m_rows; }
    QLabel *footer() const { return m_footer; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildRows();
    void open(const QUrl &url);

    MoreAppsList *m_list = nullptr;
    UrlOpener m_opener;
    QWidget *m_section = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_footer = nullptr;
    QList<MoreAppsRowButton *> m_rows;
};

} // namespace MoreAppsKit
