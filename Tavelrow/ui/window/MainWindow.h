#pragma once

#include <QMainWindow>

namespace tavelrow {

class AppActions;
class AppModel;

// The program's one window, titled "Tavelrow": the frame around the
// recordings and pages. Closing it only hides it while the program's icon
// is in a tray (a live recording goes on), and lets go of the decoded
// pictures nothing shows any more. Without a tray the window is the
// only way back to the program: closing it quits, or during a recording
// sends it to the taskbar instead.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize minimumWindowSize{960, 620};
    static constexpr QSize firstWindowSize{1180, 780};

    MainWindow(AppModel &model, AppActions &actions, QWidget *parent = nullptr);

    AppActions &actions() const { return m_actions; }

    // The first size: `wanted`, the size that shows the page whole, where
    // that is larger than the usual first size, which it is otherwise; made
    // smaller where the screen's free area is smaller (never below the
    // minimum size). An unknown screen gets the usual first size.
    static QSize firstSize(const QSize &wanted, const QRect &availableScreen);

    // Gives the window, not shown yet, its first size on a screen with that
    // free area and centres it there.
    void takeFirstSize(const QRect &availableScreen);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The size that shows the whole page at the window's present width.
    QSize sizeShowingWholePage();

    AppModel &m_model;
    AppActions &m_actions;
};

} // namespace tavelrow
