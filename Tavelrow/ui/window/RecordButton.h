#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace tavelrow {

class AppModel;

// The big button at the top of the sidebar that starts and stops recording:
// accent-coloured with "Record Steps" and the shortcut, red with "Stop
// Recording" and the steps counted so far while a recording is live.
class RecordButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RecordButton(AppModel &model, QWidget *parent = nullptr);

    static QString titleText(bool recording);
    // While recording the steps so far ("1 step so far", "0 steps so far"),
    // else the recording shortcut as a Linux user reads it.
    static QString captionText(const AppModel &model);
    static QString accessibleNameText(bool recording);
    static QString accessibleDescriptionText(const AppModel &model);
    // The title is white; the caption line under it a little quieter. The
    // fill is red while recording, else the accent, either deepened until
    // the caption reads well on it.
    static QColor captionColor();
    static QColor fillColor(bool recording, const QPalette &palette);

    QString caption() const { return m_caption; }
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Takes the texts from the model and repaints when anything shown changed.
    void refresh();

    AppModel &m_model;
    bool m_recording = false;
    QString m_caption;
    // The focus ring shows only for focus reached with the keyboard.
    bool m_keyboardFocus = false;
};

} // namespace tavelrow
