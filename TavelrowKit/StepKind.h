#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace tavelrow {

// What the user did in one step. The text value is what recording.json holds.
enum class StepKind {
    click,
    doubleClick,
    rightClick,
    typing,
};

inline size_t qHash(StepKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

// Every kind, in the order they are listed wherever kinds are shown.
inline constexpr std::array<StepKind, 4> allStepKinds{
    StepKind::click, StepKind::doubleClick, StepKind::rightClick, StepKind::typing};

// "click", "doubleClick", "rightClick", "typing".
QString textValue(StepKind kind);

// The kind whose text value is `text`; absent for any other text.
std::optional<StepKind> stepKindFromText(const QString &text);

// The kind's name as shown to the user ("Click", "Typed text", ...).
QString label(StepKind kind);

// Name of the symbol that stands for the kind in lists.
QString symbolName(StepKind kind);

} // namespace tavelrow
