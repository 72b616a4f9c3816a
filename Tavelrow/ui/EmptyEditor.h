#pragma once

#include <QWidget>

namespace tavelrow {

// Shown in place of the editor when the chosen recording no longer exists.
class EmptyEditor : public QWidget {
    Q_OBJECT

public:
    explicit EmptyEditor(QWidget *parent = nullptr);
};

} // namespace tavelrow
