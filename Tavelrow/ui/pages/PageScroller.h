#pragma once

#include <QScrollArea>

namespace tavelrow {

// Holds a page of the main window (Setup, How to Use) in a vertical scroll
// view: 24 px margins around it, at most 900 px wide margins included, and
// kept to the left edge of a wider column.
//
// The view is a Tab stop named after its page, so the keyboard can scroll a
// page that has nothing else to focus; while it has the focus a ring runs
// inside its edge.
class PageScroller : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int margin = 24;
    static constexpr int maximumPageWidth = 900;

    static constexpr int focusRingWidth = 2;

    // Takes ownership of `page`; `name` is what assistive technologies call
    // the view.
    PageScroller(QWidget *page, const QString &name, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }

    // How much taller the view would have to be to show the whole page at
    // its present width; 0 when the page shows whole.
    int hiddenHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *m_page;
};

} // namespace tavelrow
