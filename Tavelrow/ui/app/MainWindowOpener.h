#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace tavelrow {

class MainWindow;

// Brings up the one main window: made on first use (at its first size,
// centred on the screen), then shown, raised and activated. Never makes a
// second window. install() hands it to the process-wide window opener, the
// one way the rest of the program opens the window.
class MainWindowOpener : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<MainWindow *()>;

    explicit MainWindowOpener(Factory factory, QObject *parent = nullptr);
    ~MainWindowOpener() override;

    void open();
    // The window once made; null before.
    MainWindow *window() const { return m_window; }
    // Stores this opener in windowOpener(), for the id "main".
    void install();

private:
    Factory m_factory;
    QPointer<MainWindow> m_window;
};

} // namespace tavelrow
