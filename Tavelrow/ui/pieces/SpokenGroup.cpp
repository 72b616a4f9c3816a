#include "Tavelrow/ui/pieces/SpokenGroup.h"

#include "Tavelrow/ui/pieces/AccessibleRole.h"

namespace tavelrow {

SpokenGroup::SpokenGroup(QWidget *parent)
    : QWidget(parent)
{
    AccessibleRole::install<SpokenGroup, QAccessible::StaticText, AccessibleRole::leaf>();
}

} // namespace tavelrow
