#pragma once

#include <QWidget>

#include <functional>

namespace MacMenuBaseline {

// An invisible child widget that hands the window hosting it to a callback:
// when it is shown inside a window, when it is moved into a shown window, and
// whenever the callback is replaced while it is in one. Callers must accept
// repeated calls with the same window.
class WindowReader : public QWidget {
    Q_OBJECT
public:
    using Found = std::function<void(QWidget *window)>;

    explicit WindowReader(Found found, QWidget *parent = nullptr);

    // Replaces the callback and calls it at once when already in a window.
    void setFound(Found found);

    // The shown window that hosts this reader, or null.
    QWidget *hostWindow() const;

protected:
    bool event(QEvent *event) override;

private:
    void report();

    Found m_found;
};

// Puts the window hosting view under CloseGuard::shared() as soon as view is
// in one.
void guardedClose(QWidget *view);

} // namespace MacMenuBaseline
