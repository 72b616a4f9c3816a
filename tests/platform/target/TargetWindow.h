#pragma once

#include <QColor>
#include <QJsonObject>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <optional>

class QMenu;
class QSocketNotifier;
class QTabWidget;
class QListWidget;

// The target's one window: a fixed-size main window whose widgets sit where
// layouts put them; their screen rectangles are printed for the tests.
class TargetWindow : public QMainWindow {
public:
    TargetWindow(const QString &title, const QColor &swatch);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildMenus();
    void buildWidgets(const QColor &swatch);
    void readCommands();
    void printGeometry(const QString &event);
    void printMenu(QMenu *menu);
    QJsonObject widgetRects() const;

    QMap<QString, QPointer<QWidget>> m_named;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_list = nullptr;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_pendingInput;
    bool m_shownPrinted = false;
    std::optional<QPoint> m_moveTarget;
};
