#include "TavelrowKit/StepKind.h"

namespace tavelrow {

QString textValue(StepKind kind)
{
    switch (kind) {
    case StepKind::click: return QStringLiteral("click");
    case StepKind::doubleClick: return QStringLiteral("doubleClick");
    case StepKind::rightClick: return QStringLiteral("rightClick");
    case StepKind::typing: return QStringLiteral("typing");
    }
    return {};
}

std::optional<StepKind> stepKindFromText(const QString &text)
{
    for (StepKind kind : allStepKinds) {
        if (textValue(kind) == text)
            return kind;
    }
    return std::nullopt;
}

QString label(StepKind kind)
{
    switch (kind) {
    case StepKind::click: return QStringLiteral("Click");
    case StepKind::doubleClick: return QStringLiteral("Double-click");
    case StepKind::rightClick: return QStringLiteral("Right-click");
    case StepKind::typing: return QStringLiteral("Typed text");
    }
    return {};
}

QString symbolName(StepKind kind)
{
    switch (kind) {
    case StepKind::click: return QStringLiteral("cursorarrow.click");
    case StepKind::doubleClick: return QStringLiteral("cursorarrow.click.2");
    case StepKind::rightClick: return QStringLiteral("contextualmenu.and.cursorarrow");
    case StepKind::typing: return QStringLiteral("keyboard");
    }
    return {};
}

} // namespace tavelrow
