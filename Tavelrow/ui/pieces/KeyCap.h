#pragma once

// One keyboard shortcut drawn as a key: the whole shortcut text (for example
// "Ctrl+Alt+Shift+R") in a fixed-pitch callout font on a softly outlined
// rounded key. Fill and border follow the palette's text colour, so the key
// shows in light and dark alike.
//
//   row->addWidget(new KeyCap(Shortcut::linuxText(config.recordShortcut)));

#include <QString>
#include <QWidget>

namespace tavelrow {

class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int horizontalPadding = 6;
    static constexpr int verticalPadding = 2;
    static constexpr int cornerRadius = 5;
    static constexpr double fillOpacity = 0.08;
    static constexpr double strokeOpacity = 0.15;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
};

} // namespace tavelrow
