#pragma once

// Wrapped text limited to a number of lines, the last shown line ending in
// "…" when the text is longer. QLabel can only wrap without limit or cut a
// line in half; this one stops cleanly. A limit of 1 is a single elided line.
//
//   auto *subtitle = new ClampedLabel(text, 3, this);
//   subtitle->setSecondary(true);      // palette's secondary text colour
//   subtitle->setFont(Style::calloutFont());
//
// It reports height-for-width, so layouts give it the lines it needs.

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavelrow {

class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    // maximumLines 0 means no limit.
    explicit ClampedLabel(const QString &text = QString(), int maximumLines = 0,
                          QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);
    // Draw in Style::secondaryText instead of the palette's text colour.
    void setSecondary(bool secondary);
    // A fixed colour; an invalid colour goes back to the palette's.
    void setColor(const QColor &colour);
    // Qt::AlignLeft (default), Qt::AlignHCenter or Qt::AlignRight.
    void setAlignment(Qt::Alignment alignment);

    // True when the text did not fit into the lines at the current width.
    bool isTruncated() const;
    // The lines as painted at the given width (the last one elided).
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Laid {
        QStringList lines;
        bool truncated = false;
    };
    Laid layOut(int width) const;

    QString m_text;
    int m_maximumLines;
    bool m_secondary = false;
    QColor m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace tavelrow
