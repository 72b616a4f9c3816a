#include "Tavelrow/ui/editor/EmptyEditor.h"

namespace tavelrow {

EmptyEditor::EmptyEditor(QWidget *parent)
    : EmptyState(QStringLiteral("No recording selected"), QStringLiteral("list.number"),
                 QStringLiteral("Press Record Steps, do the task once, then press Stop."), parent)
{
}

} // namespace tavelrow
