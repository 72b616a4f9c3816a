#pragma once

#include "TavelrowKit/Date.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace tavelrow {

class AppActions;
class AppModel;

// The tray's menu: the status line, the notice, start/stop/discard, the
// latest recordings, the pages and the shared commands. Items are shown or
// hidden as the model changes, never disabled; the two text lines are only
// read.
//
// The menu may belong to another process (the tray host draws it), so the
// press that opens it and the choice of "Stop Recording" can reach the
// recorder like any click. When the menu is about to show it asks for the
// moment of the latest press; stopping from it drops every step from then on.
//
// An open menu keeps its rows where they are: a row that came or went while
// it was open (the notice cleared, a recording stopped by the shortcut, the
// recent list changed) does so when it closes, so the pointer never ends up
// on another command than the one it rested on. Only the texts of the rows
// change in place; a notice cleared meanwhile leaves its line empty. A row
// whose command no longer fits the state when chosen does nothing.
class TrayMenu : public QObject {
    Q_OBJECT
public:
    // The moment of the latest mouse press the recorder took in, if any.
    using PressMoment = std::function<std::optional<Date>()>;

    // At most this many recordings in "Recent Recordings".
    static constexpr int recentLimit = 8;
    // A press up to this long before the menu shows counts as the one that
    // opened it; an older one was a click of the recording (the menu was then
    // opened from the keyboard), and the menu's own moment is used instead.
    static constexpr double openingPressWindow = 2.0;

    TrayMenu(AppModel &model, AppActions &actions, PressMoment pressMoment,
             QObject *parent = nullptr);
    ~TrayMenu() override;

    QMenu *menu() const { return m_menu; }
    // The moment taken when the menu last showed.
    std::optional<Date> openedAt() const { return m_openedAt; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void colourTextLines();
    void aboutToShow();
    void aboutToHide();
    void catchUp();
    void updateState();
    void showRows();
    void updateRecent();
    // Whether the recording the Stop and Discard rows were shown for is
    // still the one being recorded.
    bool stopRowFits() const;

    AppModel &m_model;
    PressMoment m_pressMoment;
    std::optional<Date> m_openedAt;
    bool m_open = false;
    // Changes held back while the menu was open.
    bool m_rowsStale = false;
    bool m_recentStale = false;
    // Whether the rows show Stop and Discard (else Start), and for which
    // recording.
    bool m_rowsRecording = false;
    std::optional<QUuid> m_rowsLiveID;
    QMenu *m_menu;
    QAction *m_status;
    QAction *m_notice;
    QAction *m_start;
    QAction *m_stop;
    QAction *m_discard;
    QMenu *m_recent;
};

} // namespace tavelrow
