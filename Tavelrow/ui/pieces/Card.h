#pragma once

// A titled, tinted box around one section of a page: the title row (an
// optional symbol in the tint, then the title in the headline font) and
// below it whatever the page puts into body(). It takes the full width it is
// given; the fill is the tint at 7 %, the border the tint at 18 %.
//
//   auto *card = new Card("Recording", "record.circle", Style::accent(), page);
//   card->addWidget(new QLabel("..."));
//   card->body()->addLayout(buttonsRow);
//
// An empty symbol shows no image and leaves no gap before the title.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QLayout;
class QVBoxLayout;

namespace tavelrow {

class SymbolView;

class Card : public QWidget {
    Q_OBJECT
public:
    Card(const QString &title, const QString &symbol, QColor tint, QWidget *parent = nullptr);

    // The layout under the title row that holds the card's content
    // (no margins of its own, 8 px between items).
    QVBoxLayout *body() const { return m_body; }
    void addWidget(QWidget *widget, int stretch = 0, Qt::Alignment alignment = {});
    void addLayout(QLayout *layout, int stretch = 0);

    QString title() const;
    void setTitle(const QString &title);
    QString symbol() const;
    void setSymbol(const QString &symbol);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    static constexpr int padding = 14;
    static constexpr int cornerRadius = 12;
    static constexpr double fillOpacity = 0.07;
    static constexpr double strokeOpacity = 0.18;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    SymbolView *m_symbol;
    QLabel *m_title;
    QVBoxLayout *m_body;
};

} // namespace tavelrow
