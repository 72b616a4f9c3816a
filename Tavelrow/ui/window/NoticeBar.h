#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace tavelrow {

class AppModel;
class ClampedLabel;
class SymbolView;

// The bar along the bottom of the main window's detail column that shows the
// model's notice line, at most two lines of it, while there is one. Hidden
// when there is no notice.
class NoticeBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumLines = 2;

    explicit NoticeBar(AppModel &model, QWidget *parent = nullptr);

    QString text() const;
    // The text as drawn at the current width.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    AppModel &m_model;
    SymbolView *m_symbol;
    ClampedLabel *m_label;
};

} // namespace tavelrow
