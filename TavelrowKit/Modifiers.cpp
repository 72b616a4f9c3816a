#include "TavelrowKit/Modifiers.h"

namespace tavelrow {

namespace {

struct ModifierText {
    Modifiers key;
    QString glyph;
    QString name;
};

// The conventional reading order of modifier glyphs, which is not bit order.
const ModifierText (&orderedTexts())[4]
{
    static const ModifierText texts[4] = {
        {Modifiers::control, QStringLiteral("⌃"), QStringLiteral("Control")},
        {Modifiers::option, QStringLiteral("⌥"), QStringLiteral("Option")},
        {Modifiers::shift, QStringLiteral("⇧"), QStringLiteral("Shift")},
        {Modifiers::command, QStringLiteral("⌘"), QStringLiteral("Command")},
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

} // namespace tavelrow
