#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The information mark in front of a notice: a filled disc with an "i".
namespace tavelrow::NoticeSymbol {

void paint(QPainter &painter, const QRectF &rect, const QColor &disc, const QColor &mark);

} // namespace tavelrow::NoticeSymbol
