#include "Tavelrow/ui/EmptyEditor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavelrow {

EmptyEditor::EmptyEditor(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = new QLabel(QStringLiteral("No recording selected"), this);
    title->setAlignment(Qt::AlignCenter);
    auto *description = new QLabel(QStringLiteral("Press Record Steps, do the task once, then press Stop."), this);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addStretch();
}

} // namespace tavelrow
