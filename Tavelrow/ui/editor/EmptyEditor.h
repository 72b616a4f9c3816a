#pragma once

#include "Tavelrow/ui/pieces/EmptyState.h"

namespace tavelrow {

// Shown in place of the editor when the chosen recording no longer exists.
class EmptyEditor : public EmptyState {
    Q_OBJECT

public:
    explicit EmptyEditor(QWidget *parent = nullptr);
};

} // namespace tavelrow
