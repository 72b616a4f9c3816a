#pragma once

#include "TavelrowKit/ElementInfo.h"
#include "TavelrowKit/StepKind.h"

#include <QString>

#include <optional>

// The automatic caption of a step: one English sentence written from the
// kind of step, what was read about the control and the application's name,
// such as "Click the Save button in TextEdit".
namespace tavelrow::Captions {

// The caption for a step. Never fails.
QString caption(StepKind kind, const std::optional<ElementInfo> &element, const QString &appName);

// "Select", "Choose", "Click", "Double-click" or "Right-click".
QString verb(StepKind kind, const QString &role, const QString &subrole);

// What the control is called in a sentence ("button", "search field"...);
// absent for roles without a common name.
std::optional<QString> noun(const QString &role, const QString &subrole);

// The name in curly quotes when it reads better quoted (more than three
// words, or starting with a lowercase letter), else unchanged.
QString displayName(const QString &name);

// "the <name> <noun>" without saying the noun twice.
QString namedTarget(const QString &name, const QString &noun);

// The caption of a typing step.
QString typingCaption(const ElementInfo &element, const QString &appName);

} // namespace tavelrow::Captions
