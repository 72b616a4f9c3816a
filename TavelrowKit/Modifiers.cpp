#include "TavelrowKit/Modifiers.h"

namespace tavelrow {

namespace {

struct ModifierText {
    Modifiers key;
    QString glyph;
    QString name;
    QString linuxName;
};

// The conventional reading order of modifier glyphs, which is not bit order.
const ModifierText (&orderedTexts())[4]
{
    static const ModifierText texts[4] = {
        {Modifiers::control, QStringLiteral("⌃"), QStringLiteral("Control"), QStringLiteral("Ctrl")},
        {Modifiers::option, QStringLiteral("⌥"), QStringLiteral("Option"), QStringLiteral("Alt")},
        {Modifiers::shift, QStringLiteral("⇧"), QStringLiteral("Shift"), QStringLiteral("Shift")},
        {Modifiers::command, QStringLiteral("⌘"), QStringLiteral("Command"), QStringLiteral("Super")},
    };
    return texts;
}

} // namespace

QString Modifiers::glyphs() const
{
    QString text;
    for (const auto &t : orderedTexts()) {
        if (contains(t.key))
            text += t.glyph;
    }
    return text;
}

QStringList Modifiers::names() const
{
    QStringList words;
    for (const auto &t : orderedTexts()) {
        if (contains(t.key))
            words << t.name;
    }
    return words;
}

QStringList Modifiers::linuxNames() const
{
    QStringList words;
    for (const auto &t : orderedTexts()) {
        if (contains(t.key))
            words << t.linuxName;
    }
    return words;
}

} // namespace tavelrow
