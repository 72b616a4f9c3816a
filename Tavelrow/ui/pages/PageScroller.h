#pragma once

#include <QScrollArea>

namespace tavelrow {

// Holds a page of the main window (Setup, How to Use) in a vertical scroll
// view: 24 px margins around it, at most 900 px wide margins included, and
// kept to the left edge of a wider column.
class PageScroller : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int margin = 24;
    static constexpr int maximumPageWidth = 900;

    // Takes ownership of `page`.
    explicit PageScroller(QWidget *page, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }

private:
    QWidget *m_page;
};

} // namespace tavelrow
