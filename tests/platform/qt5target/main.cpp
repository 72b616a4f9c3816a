// A small Qt 5 program with a menu bar, for the live tests that read menus
// of the older toolkit the way they read the Qt 6 target's:
//
//   tavelrow-qt5-target [--at X,Y]
//
// It prints the lines the Qt 6 target prints ("shown", "geometry" and, for
// each menu that opens, "menu") and knows its "geometry" and "quit"
// commands. Its widgets: the menu-bar titles ("menu.File"), a labelled
// field ("nameField") and a swatch that takes no focus ("swatch").
#include <QApplication>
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
        menuBar()->addMenu("&Help")->addAction("&About");
        for (QMenu *menu : {file, exportMenu})
            menu->installEventFilter(this);

        auto *central = new QWidget;
        auto *grid = new QGridLayout(central);
        auto *nameLabel = new QLabel("&Name:");
        m_nameField = new QLineEdit("Ada Lovelace");
        nameLabel->setBuddy(m_nameField);
        m_swatch = new QFrame;
        m_swatch->setFixedSize(120, 60);
        m_swatch->setAutoFillBackground(true);
        m_swatch->setPalette(QPalette(QColor("#c82aa0")));
        grid->addWidget(nameLabel, 0, 0);
        grid->addWidget(m_nameField, 0, 1);
        grid->addWidget(m_swatch, 1, 0, 1, 2);
        setCentralWidget(central);
        setFixedSize(640, 460);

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
        }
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

    void printGeometry(const QString &event)
    {
        QJsonObject rects{{"nameField", toJson(onScreen(m_nameField, m_nameField->rect()))},
                          {"swatch", toJson(onScreen(m_swatch, m_swatch->rect()))}};
        for (QAction *action : menuBar()->actions())
            rects["menu." + plainText(action->text())] =
                toJson(onScreen(menuBar(), menuBar()->actionGeometry(action)));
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
