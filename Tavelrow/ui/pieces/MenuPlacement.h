#pragma once

class QMenu;
class QWidget;

// Where a button's drop-down menu opens.
namespace tavelrow::MenuPlacement {

// Opens `menu` with its right edge under the right edge of `button` (Qt
// lines it up with the button's left edge), so a menu wider than the room
// left of a button at a window's right edge stays over the window. It stays
// on the button's screen; Qt still decides whether it opens below or above.
void alignToRightEdge(QMenu &menu, QWidget &button);

} // namespace tavelrow::MenuPlacement
