// A small Qt 5 program with a menu bar, for the live tests that read menus
// of the older toolkit the way they read the Qt 6 target's:
//
//   tavelrow-qt5-target [--at X,Y]
//
// It prints the lines the Qt 6 target prints ("shown", "geometry" and, for
// each menu that opens, "menu"; "list" for the combo box's list, titled by
// the combo box's name) and knows its "geometry" and "quit" commands. Its
// widgets: the menu-bar titles ("menu.File"), a labelled field
// ("nameField"), a swatch that takes no focus ("swatch"), a combo box
// ("layout") and, in a panel away from the window's corner, a list of
// entries with a context menu ("entries.Bank"). Entries > New Entry...
// opens a window with a labelled field ("titleField"), printed as
// "dialog" with the lines' widgets once that field has the focus.
//
// The context menu shares its actions with the Entries menu, as programs
// do: Qt 5 then places each shared entry wherever the menu that first
// showed it lies.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

QJsonArray toJson(const QRect &r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

QRect onScreen(const QWidget *w, const QRect &local)
{
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

QString plainText(QString text)
{
    return text.remove('&');
}

void printLine(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

class Window : public QMainWindow {
public:
    Window()
    {
        setWindowTitle("Tavelrow Qt 5 Target");
        QMenu *file = menuBar()->addMenu("&File");
        file->addAction("&New");
        file->addAction("&Open...");
        QMenu *exportMenu = file->addMenu("&Export");
        exportMenu->addAction("&PDF");
        exportMenu->addAction("&HTML");
        QMenu *entriesMenu = menuBar()->addMenu("E&ntries");
        QAction *newEntry = entriesMenu->addAction("&New Entry...");
        QAction *copyPassword = entriesMenu->addAction("Copy &Password");
        QAction *copyUserName = entriesMenu->addAction("Copy &User Name");
        menuBar()->addMenu("&Help")->addAction("&About");

        auto *central = new QWidget;
        auto *grid = new QGridLayout(central);
        auto *nameLabel = new QLabel("&Name:");
        m_nameField = new QLineEdit("Ada Lovelace");
        nameLabel->setBuddy(m_nameField);
        m_swatch = new QFrame;
        m_swatch->setFixedSize(120, 60);
        m_swatch->setAutoFillBackground(true);
        m_swatch->setPalette(QPalette(QColor("#c82aa0")));
        auto *layoutLabel = new QLabel("&Layout:");
        m_layout = new QComboBox;
        m_layout->addItems({"Original", "Create subfolder", "Flat"});
        layoutLabel->setBuddy(m_layout);
        grid->addWidget(nameLabel, 0, 0);
        grid->addWidget(m_nameField, 0, 1);
        grid->addWidget(m_swatch, 1, 0, 1, 2);
        grid->addWidget(layoutLabel, 2, 0);
        grid->addWidget(m_layout, 2, 1);

        // The list of entries lies in a panel of its own, well away from
        // the window's corner.
        auto *panel = new QFrame;
        panel->setFrameShape(QFrame::StyledPanel);
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(40, 30, 10, 10);
        m_entries = new QTreeWidget;
        m_entries->setHeaderLabels({"Title", "User Name"});
        for (const char *title : {"Bank", "Mail"})
            new QTreeWidgetItem(m_entries, {title, "ada"});
        m_entries->setContextMenuPolicy(Qt::CustomContextMenu);
        m_entryMenu = new QMenu(this);
        m_entryMenu->addAction(copyPassword);
        m_entryMenu->addAction(copyUserName);
        m_entryMenu->addAction("&Edit Entry...");
        QObject::connect(m_entries, &QWidget::customContextMenuRequested, this,
                         [this](const QPoint &at) {
                             m_entryMenu->popup(m_entries->viewport()->mapToGlobal(at));
                         });
        panelLayout->addWidget(m_entries);
        grid->addWidget(panel, 0, 2, 4, 1);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(3, 1);
        setCentralWidget(central);
        setFixedSize(640, 460);

        // A window of its own for a new entry, as a password manager opens.
        // Modal, so it keeps the keyboard when Qt hands the activation back
        // to the main window after the menu closed.
        m_dialog = new QDialog(this);
        m_dialog->setWindowTitle("New Entry");
        m_dialog->setModal(true);
        auto *form = new QFormLayout(m_dialog);
        m_titleField = new QLineEdit;
        form->addRow("&Title:", m_titleField);
        form->addRow("&User name:", new QLineEdit);
        QObject::connect(newEntry, &QAction::triggered, m_dialog, &QDialog::show);

        for (QMenu *menu : {file, exportMenu, entriesMenu, m_entryMenu})
            menu->installEventFilter(this);
        m_layout->view()->parentWidget()->installEventFilter(this);
        m_titleField->installEventFilter(this);

        winId();
        windowHandle()->installEventFilter(this);
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        QObject::connect(input, &QSocketNotifier::activated, this, [this] { readCommands(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *menu = qobject_cast<QMenu *>(watched))
                QTimer::singleShot(0, menu, [menu] { printMenu(menu); });
            else if (watched == m_layout->view()->parentWidget())
                QTimer::singleShot(0, this, [this] { printList(); });
        }
        if (event->type() == QEvent::FocusIn && watched == m_titleField)
            QTimer::singleShot(0, this, [this] { printGeometry("dialog"); });
        if (event->type() == QEvent::Expose && watched == windowHandle() && !m_shownPrinted
            && windowHandle()->isExposed()) {
            m_shownPrinted = true;
            QTimer::singleShot(0, this, [this] { printGeometry("shown"); });
        }
        return QMainWindow::eventFilter(watched, event);
    }

private:
    static void printMenu(QMenu *menu)
    {
        QJsonObject items;
        for (QAction *action : menu->actions())
            items[plainText(action->text())] = toJson(onScreen(menu, menu->actionGeometry(action)));
        printLine({{"event", "menu"},
                   {"title", plainText(menu->title())},
                   {"rect", toJson(menu->geometry())},
                   {"items", items}});
    }

    void printList()
    {
        QAbstractItemView *view = m_layout->view();
        QJsonObject items;
        for (int row = 0; row < m_layout->count(); ++row)
            items[m_layout->itemText(row)] = toJson(
                onScreen(view->viewport(), view->visualRect(m_layout->model()->index(row, 0))));
        printLine({{"event", "list"},
                   {"title", "layout"},
                   {"rect", toJson(view->window()->geometry())},
                   {"items", items}});
    }

    void printGeometry(const QString &event)
    {
        QJsonObject rects{{"nameField", toJson(onScreen(m_nameField, m_nameField->rect()))},
                          {"swatch", toJson(onScreen(m_swatch, m_swatch->rect()))},
                          {"layout", toJson(onScreen(m_layout, m_layout->rect()))}};
        for (QAction *action : menuBar()->actions())
            rects["menu." + plainText(action->text())] =
                toJson(onScreen(menuBar(), menuBar()->actionGeometry(action)));
        for (int i = 0; i < m_entries->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_entries->topLevelItem(i);
            rects["entries." + item->text(0)] =
                toJson(onScreen(m_entries->viewport(), m_entries->visualItemRect(item)));
        }
        if (m_dialog->isVisible())
            rects["titleField"] = toJson(onScreen(m_titleField, m_titleField->rect()));
        printLine({{"event", event},
                   {"pid", qint64(QCoreApplication::applicationPid())},
                   {"title", windowTitle()},
                   {"window", toJson(geometry())},
                   {"frame", toJson(windowHandle()->frameGeometry())},
                   {"widgets", rects}});
    }

    void readCommands()
    {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The test that started us is gone: leave nothing behind.
            QApplication::quit();
            return;
        }
        m_pendingInput.append(buffer, int(n));
        int end;
        while ((end = m_pendingInput.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(m_pendingInput.left(end)).simplified();
            m_pendingInput.remove(0, end + 1);
            if (command == "geometry")
                printGeometry("geometry");
            else if (command == "quit")
                QApplication::quit();
        }
    }

    QLineEdit *m_nameField;
    QFrame *m_swatch;
    QComboBox *m_layout;
    QTreeWidget *m_entries;
    QMenu *m_entryMenu;
    QDialog *m_dialog;
    QLineEdit *m_titleField;
    QByteArray m_pendingInput;
    bool m_shownPrinted = false;
};

} // namespace

int main(int argc, char **argv)
{
    // The accessibility bridge must answer even when no assistive technology
    // asked for it.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    QPoint topLeft(100, 80);
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf("--at");
    if (at > 0 && at + 1 < arguments.size()) {
        const QStringList corner = arguments[at + 1].split(',');
        topLeft = QPoint(corner.value(0).toInt(), corner.value(1).toInt());
    }
    Window window;
    window.move(topLeft);
    window.show();
    return app.exec();
}
