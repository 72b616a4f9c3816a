#pragma once

#include "Tavelrow/engine/ExportPanel.h"

#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

namespace tavelrow {

// The save dialog of an export, the chooser the application hands to
// AppModel::setExportChooser.
namespace ExportSaveDialog {

// Gives the dialog the panel's title, message, proposed name and file type.
// Saving over an existing file asks first; the Markdown export names a
// folder instead of a file.
void setUp(QFileDialog &dialog, const ExportPanel &panel);

// Shows the dialog in front, modal to the parent window (to the whole
// program without one); the chosen path, or nothing when the user
// cancelled. Saving a folder export to the name of a folder that exists
// asks to replace it rather than going into it. While one is open a second
// call only brings it forward and returns nothing.
std::optional<QString> choose(const ExportPanel &panel, QWidget *parent = nullptr);

} // namespace ExportSaveDialog

} // namespace tavelrow
