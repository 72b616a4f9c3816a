#include "Tavelrow/ui/pieces/LineLimit.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace tavelrow::LineLimit {

QStringList lines(const QString &text, const QFont &font, int width, int maxLines)
{
    maxLines = std::max(1, maxLines);
    width = std::max(1, width);
    // Line breaks inside a title or notice read as spaces: the limit counts
    // wrapped lines, and a pasted newline must not push the rest out of view.
    QString flat = text;
    flat.replace(QChar::LineFeed, QChar::Space).replace(QChar::CarriageReturn, QChar::Space);

    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    while (result.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (result.size() == maxLines - 1) {
            // The last allowed line takes all that is left, elided.
            const QString rest = flat.mid(line.textStart()).trimmed();
            result.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        result.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (result.isEmpty())
        result.append(QString());
    return result;
}

} // namespace tavelrow::LineLimit
