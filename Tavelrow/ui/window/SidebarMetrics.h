#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

// Fonts, colours and spacing shared by the sidebar's rows.
namespace tavelrow::SidebarMetrics {

// Space between a row's highlight and the list's edges.
constexpr int rowHorizontalInset = 8;
// Space between the highlight and the text inside it.
constexpr int textHorizontalPadding = 8;
constexpr int rowVerticalPadding = 1;
constexpr int textVerticalPadding = 5;

QFont rowFont();
QFont detailFont();
QFont headerFont();
QColor liveDotColor();

// The highlight of a row within the list's width, and the text area within
// that.
QRect highlightRect(const QRect &row);
QRect contentRect(const QRect &row);

} // namespace tavelrow::SidebarMetrics
