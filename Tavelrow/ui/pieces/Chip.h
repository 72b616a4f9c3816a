#pragma once

// A small capsule label: an optional symbol and one line of text, both in the
// tint, on the tint at 12 %. Text that does not fit ends in "…" (never wraps);
// the chip asks for its natural width and shrinks down to a few letters.
//
//   row->addWidget(new Chip("Click", symbolName(StepKind::click), Style::accent()));
//   chip->setText(stepCountText);     // update in place

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavelrow {

class Chip : public QWidget {
    Q_OBJECT
public:
    Chip(const QString &text, const QString &symbol, QColor tint, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    // The text as painted at the current width.
    QString shownText() const;
    // Where the symbol and the text are painted (the symbol rect is empty
    // without a symbol).
    QRect symbolRect() const;
    QRect textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 3;
    static constexpr int spacing = 4;
    static constexpr double fillOpacity = 0.12;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int symbolSize() const;
    int leadingWidth() const;

    QString m_text;
    QString m_symbol;
    QColor m_tint;
};

} // namespace tavelrow
