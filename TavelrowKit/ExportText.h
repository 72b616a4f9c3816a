#pragma once

#include <QChar>

// Rules on user text shared by the text exporters.
namespace tavelrow::ExportText {

// NUL and the other C0 control characters have no meaning in an exported
// document and some readers choke on them; tab and line breaks are text.
inline bool isStrayControl(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
        && c != QLatin1Char('\r');
}

} // namespace tavelrow::ExportText
