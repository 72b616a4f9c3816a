#pragma once

// One symbol drawn in one colour, as a small widget of fixed size: the
// image in front of a card title, a chip, an empty state or a status row.
// Carries no accessible name: the text next to it says it all.
//
//   auto *mark = new SymbolView("checkmark.circle.fill", Style::green(), 16, row);
//   mark->setSymbol("circle.dashed");           // change it later
//   mark->setTint(QColor());                    // invalid tint: the palette's text colour

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavelrow {

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString &symbol, const QColor &tint, int size, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    int symbolSize() const { return m_size; }
    void setSymbolSize(int size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_tint;
    int m_size;
};

} // namespace tavelrow
