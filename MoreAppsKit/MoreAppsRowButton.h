#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QUrl>

namespace MoreAppsKit {

// One link row of the more-apps list: an icon tile, the title with an
// optional detail line under it, and an arrow. Everything is painted as
// plain text, and the row is a single accessible element with the role of a
// link (its accessible name and description carry the label and the hint).
class MoreAppsRowButton : public QAbstractButton {
    Q_OBJECT
public:
    MoreAppsRowButton(QString title, QString detail, QString symbol, QColor tint, QUrl link,
                      QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &detail() const { return m_detail; }
    const QColor &tint() const { return m_tint; }
    const QUrl &link() const { return m_link; }
    // The symbol drawn on the tile: the requested one when it is known,
    // else "app.fill".
    const QString &symbolShown() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(int width) const;
    QFont titleFont() const;
    QFont detailFont() const;

    QString m_title;
    QString m_detail;
    QString m_symbol;
    QColor m_tint;
    QUrl m_link;
};

// Symbols the kit can draw: its own few, plus any icon of the desktop's
// icon theme with that name.
bool isKnownSymbol(const QString &name);

} // namespace MoreAppsKit
