#pragma once

#include <QString>
#include <QWidget>

namespace tavelrow {

class AppModel;

// The bar along the bottom of the main window's detail column that shows the
// model's notice line, at most two lines of it, while there is one. Hidden
// when there is no notice.
class NoticeBar : public QWidget {
    Q_OBJECT

public:
    explicit NoticeBar(AppModel &model, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The text as drawn at the current width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QStringList linesAt(int width) const;
    int textWidth(int width) const;

    AppModel &m_model;
    QString m_text;
};

} // namespace tavelrow
