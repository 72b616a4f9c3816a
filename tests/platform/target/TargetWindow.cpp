#include "TargetWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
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
    text.remove('&');
    return text;
}

void printLine(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

TargetWindow::TargetWindow(const QString &title, const QColor &swatch)
{
    setWindowTitle(title);
    buildMenus();
    buildWidgets(swatch);
    setFixedSize(640, 460);

    // The first expose of the native window tells when it is on screen.
    winId();
    windowHandle()->installEventFilter(this);

    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, [this] { readCommands(); });
}

void TargetWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu("&File");
    file->addAction("&New");
    file->addAction("&Open...");
    QMenu *exportMenu = file->addMenu("&Export");
    exportMenu->addAction("&PDF");
    exportMenu->addAction("&HTML");
    menuBar()->addMenu("&Help")->addAction("&About");
    for (QMenu *menu : {file, exportMenu})
        menu->installEventFilter(this);
}

void TargetWindow::buildWidgets(const QColor &swatchColour)
{
    auto *central = new QWidget;
    auto *grid = new QGridLayout(central);

    auto *button = new QPushButton("Save");
    auto *checkbox = new QCheckBox("Remember me");
    auto *small = new QRadioButton("Small");
    auto *large = new QRadioButton("Large");
    small->setChecked(true);
    // Sized to their text, so the middle of each rectangle hits the control.
    for (QWidget *w : std::initializer_list<QWidget *>{checkbox, small, large})
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(button, 0, 1);
    grid->addWidget(checkbox, 0, 2);
    grid->addWidget(small, 0, 3);
    grid->addWidget(large, 0, 4);
    // A tool button whose menu is a popup of its own, over the widgets
    // below.
    auto *tools = new QToolButton;
    tools->setText("Tools");
    tools->setPopupMode(QToolButton::InstantPopup);
    auto *toolsMenu = new QMenu("Tools", tools);
    toolsMenu->addAction("Sort");
    toolsMenu->addAction("Count words");
    toolsMenu->installEventFilter(this);
    tools->setMenu(toolsMenu);
    grid->addWidget(tools, 0, 0);

    auto *nameLabel = new QLabel("&Name:");
    auto *nameField = new QLineEdit;
    nameField->setText("Ada Lovelace");
    nameLabel->setBuddy(nameField);
    auto *passwordLabel = new QLabel("&Password:");
    auto *passwordField = new QLineEdit;
    passwordField->setEchoMode(QLineEdit::Password);
    passwordField->setText("hunter2");
    passwordLabel->setBuddy(passwordField);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(nameField, 1, 1);
    grid->addWidget(passwordLabel, 1, 2);
    grid->addWidget(passwordField, 1, 3);

    auto *combo = new QComboBox;
    combo->addItems({"Red", "Green", "Blue"});
    auto *swatch = new QFrame;
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, swatchColour);
    swatch->setPalette(palette);
    swatch->setFixedSize(120, 60);
    grid->addWidget(combo, 2, 0, 1, 2);
    grid->addWidget(swatch, 2, 2, 1, 2);

    auto *toggle = new QPushButton("Bold");
    toggle->setCheckable(true);
    auto *copiesLabel = new QLabel("&Copies:");
    auto *spin = new QSpinBox;
    spin->setRange(1, 99);
    copiesLabel->setBuddy(spin);
    grid->addWidget(toggle, 4, 0);
    grid->addWidget(copiesLabel, 4, 2);
    grid->addWidget(spin, 4, 3);

    m_tabs = new QTabWidget;
    m_tabs->addTab(new QLabel("General settings"), "General");
    m_tabs->addTab(new QLabel("Advanced settings"), "Advanced");
    m_list = new QListWidget;
    m_list->addItems({"Alpha", "Beta", "Gamma"});
    grid->addWidget(m_tabs, 3, 0, 1, 2);
    grid->addWidget(m_list, 3, 2, 1, 2);

    // A search field with earlier searches to pick from.
    auto *findLabel = new QLabel("&Find:");
    auto *find = new QComboBox;
    find->setEditable(true);
    find->addItems({"apples", "pears"});
    findLabel->setBuddy(find);
    grid->addWidget(findLabel, 5, 0);
    grid->addWidget(find, 5, 1);

    setCentralWidget(central);

    connect(button, &QPushButton::clicked, this,
            [] { printLine({{"event", "clicked"}, {"widget", "button"}}); });
    connect(checkbox, &QCheckBox::toggled, this, [](bool on) {
        printLine({{"event", "toggled"}, {"widget", "checkbox"}, {"checked", on}});
    });

    m_named = {{"button", button},     {"checkbox", checkbox},
              {"radioSmall", small},  {"radioLarge", large},
              {"nameLabel", nameLabel}, {"nameField", nameField},
              {"passwordLabel", passwordLabel}, {"passwordField", passwordField},
              {"combo", combo},       {"swatch", swatch},
              {"toggle", toggle},     {"copiesLabel", copiesLabel}, {"spin", spin},
              {"tabs", m_tabs},        {"list", m_list},
              {"menuBar", menuBar()}, {"tools", tools},
              {"find", find}};
}

QJsonObject TargetWindow::widgetRects() const
{
    QJsonObject rects;
    for (auto it = m_named.begin(); it != m_named.end(); ++it) {
        if (it.value())
            rects[it.key()] = toJson(onScreen(it.value(), it.value()->rect()));
    }
    for (QAction *action : menuBar()->actions())
        rects["menu." + plainText(action->text())] =
            toJson(onScreen(menuBar(), menuBar()->actionGeometry(action)));
    // Fusion stacks the spin box's arrows at its right end, "up" on top; a
    // narrow strip inside each is enough to click.
    if (const QWidget *spin = m_named.value("spin")) {
        const QRect r = onScreen(spin, spin->rect());
        rects["spin.up"] = toJson(QRect(r.right() - 9, r.top() + 3, 4, r.height() / 2 - 6));
        rects["spin.down"] = toJson(QRect(r.right() - 9, r.center().y() + 3, 4, r.height() / 2 - 6));
    }
    QTabBar *bar = m_tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        rects["tab." + bar->tabText(i)] = toJson(onScreen(bar, bar->tabRect(i)));
    for (int i = 0; i < m_list->count(); ++i)
        rects["list." + m_list->item(i)->text()] =
            toJson(onScreen(m_list->viewport(), m_list->visualItemRect(m_list->item(i))));
    return rects;
}

void TargetWindow::printGeometry(const QString &event)
{
    printLine({{"event", event},
               {"pid", qint64(QCoreApplication::applicationPid())},
               {"title", windowTitle()},
               {"window", toJson(geometry())},
               // The native window's frame: QWidget's keeps the margins of
               // the last move, which may be from before the window manager
               // framed the window.
               {"frame", toJson(windowHandle()->frameGeometry())},
               {"widgets", widgetRects()}});
}

void TargetWindow::printMenu(QMenu *menu)
{
    QJsonObject items;
    for (QAction *action : menu->actions())
        items[plainText(action->text())] = toJson(onScreen(menu, menu->actionGeometry(action)));
    printLine({{"event", "menu"},
               {"title", plainText(menu->title())},
               {"rect", toJson(menu->geometry())},
               {"items", items}});
}

bool TargetWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *menu = qobject_cast<QMenu *>(watched))
            QTimer::singleShot(0, menu, [this, menu] { printMenu(menu); });
    }
    if (event->type() == QEvent::Expose && watched == windowHandle() && !m_shownPrinted
        && windowHandle()->isExposed()) {
        m_shownPrinted = true;
        QTimer::singleShot(0, this, [this] { printGeometry("shown"); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TargetWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_moveTarget && pos() == *m_moveTarget) {
        m_moveTarget.reset();
        printGeometry("moved");
    }
}

void TargetWindow::readCommands()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // The test that started us is gone: leave nothing behind.
        QApplication::quit();
        return;
    }
    m_pendingInput.append(buffer, n);
    int end;
    while ((end = m_pendingInput.indexOf('\n')) >= 0) {
        const QStringList words = QString::fromUtf8(m_pendingInput.left(end)).simplified().split(' ');
        m_pendingInput.remove(0, end + 1);
        const QString command = words.value(0);
        if (command == "geometry") {
            printGeometry("geometry");
        } else if (command == "move" && words.size() == 3) {
            const QPoint target(words[1].toInt(), words[2].toInt());
            if (pos() == target) {
                printGeometry("moved");
            } else {
                m_moveTarget = target;
                move(target);
            }
        } else if (command == "focus" && m_named.value(words.value(1))) {
            activateWindow();
            m_named.value(words.value(1))->setFocus(Qt::OtherFocusReason);
            printLine({{"event", "focused"}, {"widget", words.value(1)}});
        } else if (command == "quit") {
            QApplication::quit();
        }
    }
}
