#include "Tavelrow/ui/app/MoreAppsWindow.h"

#include "MoreAppsKit/MoreAppsListView.h"
#include "MoreAppsKit/MoreAppsTexts.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tavelrow {

namespace {

// The one window of the process and what builds its list; main thread only.
MoreAppsWindow *theWindow = nullptr;

MoreAppsWindow::ListMaker &listMaker()
{
    static MoreAppsWindow::ListMaker maker;
    return maker;
}

} // namespace

MoreAppsKit::MoreAppsConfig MoreAppsWindow::config()
{
    const QString appID = QStringLiteral(TAVELROW_APP_ID);
    return MoreAppsKit::MoreAppsConfig(
        QStringLiteral("tavelrow"), QStringLiteral("tavelrow"), true,
        appID.isEmpty() ? std::nullopt : std::optional<QString>(appID), true);
}

void MoreAppsWindow::setListMaker(ListMaker maker)
{
    listMaker() = std::move(maker);
}

MoreAppsWindow *MoreAppsWindow::existing()
{
    return theWindow;
}

MoreAppsWindow::MoreAppsWindow(MoreAppsKit::MoreAppsListView *list)
    : QWidget(nullptr)
    , m_list(list)
{
    setWindowTitle(MoreAppsKit::moreAppsWindowTitle());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(contentSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Closed from the keyboard as other small windows are.
    auto *close = new QAction(this);
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)});
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

void MoreAppsWindow::showWindow()
{
    if (!theWindow) {
        const ListMaker &maker = listMaker();
        auto *list = maker
            ? maker()
            : new MoreAppsKit::MoreAppsListView(config(), QStringLiteral(TAVELROW_APP_ID));
        theWindow = new MoreAppsWindow(list);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), contentSize);
            frame.moveCenter(screen->availableGeometry().center());
            theWindow->move(frame.topLeft());
        }
    }
    theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
}

} // namespace tavelrow
