#pragma once

#include "MoreAppsKit/MoreAppsConfig.h"

#include <QWidget>

#include <functional>

namespace MoreAppsKit {
class MoreAppsListView;
}

namespace tavelrow {

// The "More Mac Apps" window: the maker's list of its other applications in
// a small window of its own. There is one, made on the first request and
// kept for the rest of the process; closing it only hides it, so the next
// request shows the same window with the list as it was.
class MoreAppsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize{440, 400};

    // How this program describes itself to the list.
    static MoreAppsKit::MoreAppsConfig config();

    // Makes the window on the first call; every call shows it, raises it
    // and gives it the focus.
    static void showWindow();
    // The window, once made; null before the first request.
    static MoreAppsWindow *existing();

    // Builds the list shown in the window made by the first request. The
    // default downloads the maker's list; tests give one without network.
    using ListMaker = std::function<MoreAppsKit::MoreAppsListView *()>;
    static void setListMaker(ListMaker maker);

    MoreAppsKit::MoreAppsListView *listView() const { return m_list; }

private:
    explicit MoreAppsWindow(MoreAppsKit::MoreAppsListView *list);

    MoreAppsKit::MoreAppsListView *m_list;
};

} // namespace tavelrow
