#include "Tavelrow/ui/pages/ShortcutKeys.h"

#include <gtest/gtest.h>

using namespace tavelrow;
using ShortcutKeys::Verdict;

namespace {

// X key codes (kernel key number + 8) of a few positions.
constexpr quint32 xR = 19 + 8;
constexpr quint32 xK = 37 + 8;
constexpr quint32 xEscape = 1 + 8;
constexpr quint32 xF5 = 63 + 8;
constexpr quint32 xControlL = 29 + 8;
constexpr quint32 xSuperL = 125 + 8;
constexpr quint32 xShiftR = 54 + 8;
constexpr quint32 xPrint = 99 + 8; // no stored position

constexpr auto ctrl = Qt::ControlModifier;
constexpr auto alt = Qt::AltModifier;
constexpr auto super = Qt::MetaModifier;
constexpr auto shift = Qt::ShiftModifier;

constexpr Modifiers control = Modifiers::control;
constexpr Modifiers option = Modifiers::option;
constexpr Modifiers command = Modifiers::command;

} // namespace

TEST(ShortcutKeys, JudgesKeyPressesByPosition)
{
    // clang-format off
    const struct {
        const char *name;
        quint32 scanCode;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        Verdict verdict;
        Shortcut shortcut; // checked for take and refuse
    } cases[] = {
        {"Ctrl+Alt+Super+R", xR, Qt::Key_R, ctrl | alt | super, Verdict::take, {15, control | option | command}},
        {"R alone", xR, Qt::Key_R, {}, Verdict::refuse, {15, {}}},
        {"Shift+R", xR, Qt::Key_R, shift, Verdict::refuse, {15, Modifiers::shift}},
        {"Alt+R", xR, Qt::Key_R, alt, Verdict::take, {15, option}},
        {"Escape", xEscape, Qt::Key_Escape, {}, Verdict::cancel, {}},
        {"Super+Escape", xEscape, Qt::Key_Escape, super, Verdict::take, {53, command}},
        {"Shift+Escape", xEscape, Qt::Key_Escape, shift, Verdict::refuse, {53, Modifiers::shift}},
        {"Ctrl alone", xControlL, Qt::Key_Control, ctrl, Verdict::ignore, {}},
        {"Super alone", xSuperL, Qt::Key_Super_L, super, Verdict::ignore, {}},
        // A layout may give a modifier's position another symbol.
        {"right Shift as a letter", xShiftR, Qt::Key_A, shift, Verdict::ignore, {}},
        {"unknown position", xPrint, Qt::Key_Print, ctrl, Verdict::ignore, {}},
        {"no scan code", 0, Qt::Key_R, ctrl, Verdict::ignore, {}},
        // The position counts, not the symbol a layout puts there (AZERTY's
        // A sits where Q is on a US keyboard).
        {"symbol elsewhere", 16 + 8, Qt::Key_A, ctrl, Verdict::take, {12, control}},
        {"Ctrl+Shift+F5", xF5, Qt::Key_F5, ctrl | shift, Verdict::take, {96, control | Modifiers::shift}},
        // Keypad and group flags are no modifiers of a shortcut.
        {"keypad flag", xK, Qt::Key_K, ctrl | Qt::KeypadModifier | Qt::GroupSwitchModifier,
         Verdict::take, {40, control}},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto judgement = ShortcutKeys::judge(c.scanCode, c.qtKey, c.modifiers);
        EXPECT_EQ(judgement.verdict, c.verdict);
        if (c.verdict == Verdict::take || c.verdict == Verdict::refuse) {
            EXPECT_EQ(judgement.shortcut, c.shortcut);
        }
    }
}
