#pragma once

#include "TavelrowKit/Recording.h"

#include <QString>

class QAbstractButton;
class QMessageBox;
class QWidget;

// The question asked before a recording is deleted: Cancel (the default) or
// "Delete Recording".
namespace tavelrow::DeleteConfirmation {

// "Delete “<title>”?"
QString title(const Recording &recording);
// "Its <n> steps and pictures are removed from this computer. Files you
// exported stay."
QString message(const Recording &recording);

// A box for the recording, not yet shown; its parent owns it.
QMessageBox *make(const Recording &recording, QWidget *parent);
// The box's "Delete Recording" button.
QAbstractButton *deleteButton(const QMessageBox &box);
// Whether the box was closed with "Delete Recording".
bool confirmed(const QMessageBox &box);

} // namespace tavelrow::DeleteConfirmation
