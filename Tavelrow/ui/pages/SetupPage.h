#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tavelrow {

class AppModel;
class Card;
class PermissionCard;
class PermissionPoll;
class ShortcutRecorder;

// The Setup page: the two permissions recording needs, watched every 2 s
// while the page is shown, the recording settings, what is never recorded,
// and until onboarding is done a footer that closes the window.
class SetupPage : public QWidget {
    Q_OBJECT
public:
    explicit SetupPage(AppModel &model, QWidget *parent = nullptr);

    // The picture widths offered, in order.
    static constexpr int pictureWidths[3] = {1600, 2400, 6000};

    // Whether the session is a Wayland one, where other windows cannot be
    // pictured. Read from the environment.
    static bool isWaylandSession();

    QString title() const;
    PermissionPoll *poll() const { return m_poll; }
    PermissionCard *accessibilityCard() const { return m_accessibility; }
    PermissionCard *screenRecordingCard() const { return m_screenRecording; }
    QPushButton *allowAccessibilityButton() const { return m_allowAccessibility; }
    ShortcutRecorder *shortcutRecorder() const { return m_recorder; }
    QLabel *refusedWarning() const { return m_refused; }
    QLabel *conflictWarning() const { return m_conflict; }
    QCheckBox *typingToggle() const { return m_typing; }
    QCheckBox *editorToggle() const { return m_openEditor; }
    QComboBox *pictureSizePicker() const { return m_pictureSize; }
    QPushButton *revealButton() const { return m_reveal; }
    QLabel *sizeLine() const { return m_sizeLine; }
    QWidget *footer() const { return m_footer; }
    QPushButton *footerButton() const { return m_footerButton; }
    QLabel *footerNote() const { return m_footerNote; }

    // "3 recordings · 1.2 MB": the number of recordings and the size of their
    // folders.
    QString sizeLineText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeHeader();
    void makePermissionCards();
    Card *makeRecordingCard();
    Card *makeNeverRecordedCard();
    QWidget *makeFooter();

    void refreshPermissions();
    void refreshSettings();
    void refreshWarnings();
    void refreshSizeLine();
    void refreshFooterNote();
    void allowAccessibility();
    void finishOnboarding();

    AppModel &m_model;
    PermissionPoll *m_poll;
    QLabel *m_title = nullptr;
    PermissionCard *m_accessibility = nullptr;
    PermissionCard *m_screenRecording = nullptr;
    QPushButton *m_allowAccessibility = nullptr;
    ShortcutRecorder *m_recorder = nullptr;
    QWidget *m_refusedRow = nullptr;
    QLabel *m_refused = nullptr;
    QLabel *m_conflict = nullptr;
    QCheckBox *m_typing = nullptr;
    QCheckBox *m_openEditor = nullptr;
    QComboBox *m_pictureSize = nullptr;
    QPushButton *m_reveal = nullptr;
    QLabel *m_sizeLine = nullptr;
    QWidget *m_footer = nullptr;
    QPushButton *m_footerButton = nullptr;
    QLabel *m_footerNote = nullptr;
};

} // namespace tavelrow
