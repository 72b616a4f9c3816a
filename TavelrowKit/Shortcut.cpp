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
    parts << keyGlyph(keyCode);
    return parts.join(QLatin1Char('+'));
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

} // namespace tavelrow
