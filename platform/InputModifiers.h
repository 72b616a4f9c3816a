#pragma once

#include <QtGlobal>

namespace tavelrow {

// Modifier keys as bits, the same bits the settings use for a shortcut's
// modifier set: Shift, Ctrl, Alt (option) and Super (command).
namespace InputModifier {
inline constexpr quint32 shift = 1;
inline constexpr quint32 control = 2;
inline constexpr quint32 alt = 4;
inline constexpr quint32 super = 8;
} // namespace InputModifier

} // namespace tavelrow
