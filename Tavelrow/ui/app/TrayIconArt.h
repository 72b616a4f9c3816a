#pragma once

#include <QIcon>
#include <QImage>

namespace tavelrow::TrayIconArt {

// The tray shows no text, so the state is painted: a numbered list while
// idle, a red dot holding the live step count while recording. `count` is
// used only while recording.
QImage paint(int size, bool recording, int count);

// The same at the sizes trays ask for.
QIcon icon(bool recording, int count);

} // namespace tavelrow::TrayIconArt
