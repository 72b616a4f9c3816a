#include "TavelrowKit/Shortcut.h"

#include <QHash>

namespace tavelrow {

namespace {

const QHash<quint32, QString> &glyphTable()
{
    static const QHash<quint32, QString> table = {
        {0, QStringLiteral("A")},    {1, QStringLiteral("S")},   {2, QStringLiteral("D")},
        {3, QStringLiteral("F")},    {4, QStringLiteral("H")},   {5, QStringLiteral("G")},
        {6, QStringLiteral("Z")},    {7, QStringLiteral("X")},   {8, QStringLiteral("C")},
        {9, QStringLiteral("V")},    {11, QStringLiteral("B")},  {12, QStringLiteral("Q")},
        {13, QStringLiteral("W")},   {14, QStringLiteral("E")},  {15, QStringLiteral("R")},
        {16, QStringLiteral("Y")},   {17, QStringLiteral("T")},  {18, QStringLiteral("1")},
        {19, QStringLiteral("2")},   {20, QStringLiteral("3")},  {21, QStringLiteral("4")},
        {22, QStringLiteral("6")},   {23, QStringLiteral("5")},  {24, QStringLiteral("=")},
        {25, QStringLiteral("9")},   {26, QStringLiteral("7")},  {27, QStringLiteral("-")},
        {28, QStringLiteral("8")},   {29, QStringLiteral("0")},  {30, QStringLiteral("]")},
        {31, QStringLiteral("O")},   {32, QStringLiteral("U")},  {33, QStringLiteral("[")},
        {34, QStringLiteral("I")},   {35, QStringLiteral("P")},  {36, QStringLiteral("↩")},
        {37, QStringLiteral("L")},   {38, QStringLiteral("J")},  {39, QStringLiteral("'")},
        {40, QStringLiteral("K")},   {41, QStringLiteral(";")},  {42, QStringLiteral("\\")},
        {43, QStringLiteral(",")},   {44, QStringLiteral("/")},  {45, QStringLiteral("N")},
        {46, QStringLiteral("M")},   {47, QStringLiteral(".")},  {48, QStringLiteral("⇥")},
        {49, QStringLiteral("Space")}, {50, QStringLiteral("`")}, {51, QStringLiteral("⌫")},
        {53, QStringLiteral("⎋")},   {96, QStringLiteral("F5")}, {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},  {99, QStringLiteral("F3")}, {100, QStringLiteral("F8")},
        {101, QStringLiteral("F9")}, {103, QStringLiteral("F11")}, {109, QStringLiteral("F10")},
        {111, QStringLiteral("F12")}, {115, QStringLiteral("↖")}, {116, QStringLiteral("⇞")},
        {117, QStringLiteral("⌦")},  {118, QStringLiteral("F4")}, {119, QStringLiteral("↘")},
        {120, QStringLiteral("F2")}, {121, QStringLiteral("⇟")}, {122, QStringLiteral("F1")},
        {123, QStringLiteral("←")},  {124, QStringLiteral("→")}, {125, QStringLiteral("↓")},
        {126, QStringLiteral("↑")},
    };
    return table;
}

// Keys whose glyph reads badly aloud.
const QHash<quint32, QString> &longNameTable()
{
    static const QHash<quint32, QString> table = {
        {36, QStringLiteral("Return")},      {48, QStringLiteral("Tab")},
        {49, QStringLiteral("Space")},       {51, QStringLiteral("Delete")},
        {53, QStringLiteral("Escape")},      {123, QStringLiteral("Left Arrow")},
        {124, QStringLiteral("Right Arrow")}, {125, QStringLiteral("Down Arrow")},
        {126, QStringLiteral("Up Arrow")},
    };
    return table;
}

// How a Linux desktop names the keys whose glyphs are unfamiliar there, and
// the keys of a PC keyboard that have no glyph at all. Letters, digits and
// punctuation read the same everywhere and are not repeated here.
const QHash<quint32, QString> &linuxNameTable()
{
    static const QHash<quint32, QString> table = {
        {36, QStringLiteral("Return")},    {48, QStringLiteral("Tab")},
        {51, QStringLiteral("Backspace")}, {53, QStringLiteral("Esc")},
        {114, QStringLiteral("Insert")},   {115, QStringLiteral("Home")},
        {116, QStringLiteral("Page Up")},  {117, QStringLiteral("Delete")},
        {119, QStringLiteral("End")},      {121, QStringLiteral("Page Down")},
        {123, QStringLiteral("Left")},     {124, QStringLiteral("Right")},
        {125, QStringLiteral("Down")},     {126, QStringLiteral("Up")},
        {105, QStringLiteral("F13")},      {107, QStringLiteral("F14")},
        {113, QStringLiteral("F15")},      {106, QStringLiteral("F16")},
        {64, QStringLiteral("F17")},       {79, QStringLiteral("F18")},
        {80, QStringLiteral("F19")},       {90, QStringLiteral("F20")},
        {71, QStringLiteral("Num Lock")},  {72, QStringLiteral("Volume Up")},
        {73, QStringLiteral("Volume Down")}, {74, QStringLiteral("Mute")},
        {65, QStringLiteral("Keypad .")},  {67, QStringLiteral("Keypad *")},
        {69, QStringLiteral("Keypad +")},  {75, QStringLiteral("Keypad /")},
        {76, QStringLiteral("Keypad Enter")}, {78, QStringLiteral("Keypad -")},
        {81, QStringLiteral("Keypad =")},  {82, QStringLiteral("Keypad 0")},
        {83, QStringLiteral("Keypad 1")},  {84, QStringLiteral("Keypad 2")},
        {85, QStringLiteral("Keypad 3")},  {86, QStringLiteral("Keypad 4")},
        {87, QStringLiteral("Keypad 5")},  {88, QStringLiteral("Keypad 6")},
        {89, QStringLiteral("Keypad 7")},  {91, QStringLiteral("Keypad 8")},
        {92, QStringLiteral("Keypad 9")},
    };
    return table;
}

// Combinations a Linux desktop or most of its applications already use,
// with what they do there. Only exact modifier sets match: Ctrl+Shift+Q is
// free even though Ctrl+Q is not.
struct LinuxConflict {
    quint32 keyCode;
    Modifiers modifiers;
    const char *effect;
};

constexpr Modifiers ctrl = Modifiers::control;
constexpr Modifiers alt = Modifiers::option;
constexpr Modifiers super = Modifiers::command;

constexpr LinuxConflict linuxConflicts[] = {
    {12, ctrl, "quits the app in front."},
    {13, ctrl, "closes the window or tab in front."},
    {8, ctrl, "is Copy in most apps."},
    {9, ctrl, "is Paste in most apps."},
    {7, ctrl, "is Cut in most apps."},
    {6, ctrl, "is Undo in most apps."},
    {35, ctrl, "is Print in most apps."},
    {15, ctrl, "reloads in many apps."},
    {48, alt, "switches windows."},
    {118, alt, "closes the window in front."},
    {120, alt, "opens the desktop's run dialog."},
    {37, super, "locks the screen."},
    {49, super, "switches the keyboard layout on many desktops."},
    {17, ctrl | alt, "opens a terminal on many desktops."},
    {37, ctrl | alt, "locks the screen on many desktops."},
    {117, ctrl | alt, "logs out on many desktops."},
};

} // namespace

QString Shortcut::keyGlyph(quint32 code)
{
    const auto &table = glyphTable();
    const auto it = table.constFind(code);
    if (it != table.constEnd())
        return *it;
    return QStringLiteral("Key ") + QString::number(code);
}

QString Shortcut::displayText() const
{
    return modifiers.glyphs() + keyGlyph(keyCode);
}

QString Shortcut::spokenText() const
{
    QStringList words = modifiers.names();
    words << longNameTable().value(keyCode, keyGlyph(keyCode));
    return words.join(QLatin1Char(' '));
}

QString Shortcut::linuxText() const
{
    QStringList parts = modifiers.linuxNames();
    parts << linuxKeyName(keyCode);
    return parts.join(QLatin1Char('+'));
}

QString Shortcut::linuxKeyName(quint32 code)
{
    return linuxNameTable().value(code, keyGlyph(code));
}

bool Shortcut::isUsable() const
{
    const Modifiers shortcutKeys = Modifiers::control | Modifiers::option | Modifiers::command;
    return !(modifiers & shortcutKeys).isEmpty();
}

std::optional<QString> Shortcut::conflictWarning() const
{
    if (modifiers != Modifiers::command)
        return std::nullopt;
    switch (keyCode) {
    case 12:
        return QStringLiteral("⌘Q quits the app in front.");
    case 15:
        return QStringLiteral("⌘R reloads or replies in many apps.");
    case 35:
        return QStringLiteral("⌘P is Print in most apps.");
    case 49:
        return QStringLiteral("⌘Space opens Spotlight.");
    default:
        return std::nullopt;
    }
}

std::optional<QString> Shortcut::linuxConflictWarning() const
{
    for (const LinuxConflict &conflict : linuxConflicts) {
        if (conflict.keyCode == keyCode && conflict.modifiers == modifiers)
            return linuxText() + QLatin1Char(' ') + QString::fromUtf8(conflict.effect);
    }
    return std::nullopt;
}

} // namespace tavelrow
