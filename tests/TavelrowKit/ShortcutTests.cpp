#include "TavelrowKit/Shortcut.h"

#include <gtest/gtest.h>

using tavelrow::Modifiers;
using tavelrow::Shortcut;

namespace {

constexpr Modifiers cmd = Modifiers::command;
constexpr Modifiers ctl = Modifiers::control;
constexpr Modifiers opt = Modifiers::option;
constexpr Modifiers sft = Modifiers::shift;

struct TextCase {
    Shortcut shortcut;
    const char *display;
    const char *spoken;
};

} // namespace

TEST(Shortcut, StandardIsControlOptionCommandR)
{
    EXPECT_EQ(Shortcut::standard().keyCode, 15u);
    EXPECT_EQ(Shortcut::standard().modifiers.rawValue, 14);
}

TEST(Shortcut, DisplayAndSpokenTexts)
{
    const TextCase cases[] = {
        {Shortcut::standard(), "⌃⌥⌘R", "Control Option Command R"},
        {{49, cmd}, "⌘Space", "Command Space"},
        {{96, sft}, "⇧F5", "Shift F5"},
        {{0, ctl | cmd}, "⌃⌘A", "Control Command A"},
        {{123, ctl | sft}, "⌃⇧←", "Control Shift Left Arrow"},
        {{122, opt}, "⌥F1", "Option F1"},
        // Glyph order is not bit order; unnamed bits show nothing.
        {{15, Modifiers{31}}, "⌃⌥⇧⌘R", "Control Option Shift Command R"},
        {{15, Modifiers{16}}, "R", "R"},
        {{10, cmd}, "⌘Key 10", "Command Key 10"},
        {{36, {}}, "↩", "Return"},
        {{53, opt}, "⌥⎋", "Option Escape"},
        {{42, ctl}, "⌃\\", "Control \\"},
        {{50, ctl}, "⌃`", "Control `"},
        {{126, cmd}, "⌘↑", "Command Up Arrow"},
        {{127, cmd}, "⌘Key 127", "Command Key 127"},
        {{4294967295u, cmd}, "⌘Key 4294967295", "Command Key 4294967295"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(c.shortcut.displayText(), QString::fromUtf8(c.display));
        EXPECT_EQ(c.shortcut.spokenText(), QString::fromUtf8(c.spoken));
    }
}

TEST(Shortcut, LinuxTextNamesTheKeysTheLinuxWay)
{
    const struct {
        Shortcut shortcut;
        const char *text;
    } cases[] = {
        {Shortcut::standard(), "Ctrl+Alt+Super+R"},
        {{15, Modifiers{31}}, "Ctrl+Alt+Shift+Super+R"},
        {{49, cmd}, "Super+Space"},
        {{123, ctl | sft}, "Ctrl+Shift+Left"},
        {{10, opt}, "Alt+Key 10"},
        // Unnamed bits add nothing, not even a separator.
        {{36, Modifiers{16}}, "Return"},
        // Special keys by their Linux names, never the other platform's glyphs.
        {{53, cmd}, "Super+Esc"},
        {{51, ctl}, "Ctrl+Backspace"},
        {{117, ctl | opt}, "Ctrl+Alt+Delete"},
        {{48, opt}, "Alt+Tab"},
        {{116, ctl}, "Ctrl+Page Up"},
        {{121, ctl}, "Ctrl+Page Down"},
        {{115, sft | cmd}, "Shift+Super+Home"},
        {{119, cmd}, "Super+End"},
        {{126, opt}, "Alt+Up"},
        {{125, opt}, "Alt+Down"},
        {{124, opt}, "Alt+Right"},
        // Keys of a PC keyboard the glyph table leaves nameless.
        {{114, ctl}, "Ctrl+Insert"},
        {{87, ctl}, "Ctrl+Keypad 5"},
        {{76, ctl}, "Ctrl+Keypad Enter"},
        {{105, ctl}, "Ctrl+F13"},
        {{122, opt}, "Alt+F1"},
        {{40, ctl | opt | cmd}, "Ctrl+Alt+Super+K"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.shortcut.linuxText(), QString::fromUtf8(c.text)) << c.text;
}

TEST(Shortcut, KeyTableHasExactlyItsKeys)
{
    int named = 0;
    for (quint32 code = 0; code < 200; ++code) {
        if (!Shortcut::keyGlyph(code).startsWith(QStringLiteral("Key ")))
            ++named;
    }
    EXPECT_EQ(named, 73);
    for (quint32 code : {10u, 52u, 54u, 95u, 102u, 104u, 108u, 110u, 112u, 114u})
        EXPECT_EQ(Shortcut::keyGlyph(code), QStringLiteral("Key %1").arg(code)) << code;
}

TEST(Shortcut, UsableOnlyWithControlOptionOrCommand)
{
    const struct {
        Modifiers modifiers;
        bool usable;
    } cases[] = {
        {{}, false}, {sft, false}, {Modifiers{16}, false}, {sft | Modifiers{32}, false},
        {opt, true}, {ctl, true},  {cmd, true},            {sft | cmd, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ((Shortcut{15, c.modifiers}.isUsable()), c.usable) << c.modifiers.rawValue;
}

TEST(Shortcut, ConflictWarningOnlyForPlainCommand)
{
    EXPECT_EQ(Shortcut(12, cmd).conflictWarning(), QStringLiteral("⌘Q quits the app in front."));
    EXPECT_EQ(Shortcut(15, cmd).conflictWarning(), QStringLiteral("⌘R reloads or replies in many apps."));
    EXPECT_EQ(Shortcut(35, cmd).conflictWarning(), QStringLiteral("⌘P is Print in most apps."));
    EXPECT_EQ(Shortcut(49, cmd).conflictWarning(), QStringLiteral("⌘Space opens Spotlight."));

    EXPECT_EQ(Shortcut(12, cmd | sft).conflictWarning(), std::nullopt);
    EXPECT_EQ(Shortcut(12, ctl).conflictWarning(), std::nullopt);
    EXPECT_EQ(Shortcut(12, cmd | Modifiers{16}).conflictWarning(), std::nullopt);
    EXPECT_EQ(Shortcut(13, cmd).conflictWarning(), std::nullopt);
}

TEST(Shortcut, LinuxNamesUseNoGlyphOfTheOtherPlatform)
{
    for (quint32 code = 0; code < 200; ++code) {
        const QString name = Shortcut::linuxKeyName(code);
        for (const char *glyph : {"⌃", "⌥", "⇧", "⌘", "↩", "⇥", "⌫", "⎋", "↖", "↘", "⇞", "⇟", "⌦", "←", "→", "↑", "↓"})
            EXPECT_FALSE(name.contains(QString::fromUtf8(glyph))) << code << " " << qPrintable(name);
    }
}

TEST(Shortcut, LinuxConflictWarningOnlyForExactCombinations)
{
    const struct {
        Shortcut shortcut;
        const char *warning; // null: none
    } cases[] = {
        {{12, ctl}, "Ctrl+Q quits the app in front."},
        {{13, ctl}, "Ctrl+W closes the window or tab in front."},
        {{48, opt}, "Alt+Tab switches windows."},
        {{37, cmd}, "Super+L locks the screen."},
        {{17, ctl | opt}, "Ctrl+Alt+T opens a terminal on many desktops."},
        {{117, ctl | opt}, "Ctrl+Alt+Delete logs out on many desktops."},
        {{9, ctl}, "Ctrl+V is Paste in most apps."},
        // Another modifier more or less frees the combination.
        {{12, ctl | sft}, nullptr},
        {{12, ctl | Modifiers{16}}, nullptr},
        {{17, ctl | opt | cmd}, nullptr},
        {{48, opt | sft}, nullptr},
        // The other platform's conflicts are no conflicts here.
        {{12, cmd}, nullptr},
        {{49, cmd}, "Super+Space switches the keyboard layout on many desktops."},
        {{35, cmd}, nullptr},
        {Shortcut::standard(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shortcut.linuxText().toStdString());
        if (c.warning)
            EXPECT_EQ(c.shortcut.linuxConflictWarning(), QString::fromUtf8(c.warning));
        else
            EXPECT_EQ(c.shortcut.linuxConflictWarning(), std::nullopt);
    }
}
