#include "Tavelrow/ui/editor/ExportSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

namespace tavelrow::ExportSaveDialog {

void setUp(QFileDialog &dialog, const ExportPanel &panel)
{
    // Qt's own dialog, so the message shows and every desktop asks the same
    // way before replacing a file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(panel.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    dialog.setDirectory(folder);

    switch (panel.contentType) {
    case ExportPanel::ContentType::folder:
        // The name is that of a folder still to be made.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case ExportPanel::ContentType::pdf:
        dialog.setMimeTypeFilters({QStringLiteral("application/pdf")});
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        break;
    case ExportPanel::ContentType::html:
        dialog.setMimeTypeFilters({QStringLiteral("text/html")});
        dialog.setDefaultSuffix(QStringLiteral("html"));
        break;
    }
    dialog.selectFile(panel.proposedName);

    if (panel.message) {
        auto *message = new QLabel(*panel.message, &dialog);
        message->setObjectName(QStringLiteral("exportMessage"));
        message->setWordWrap(true);
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

std::optional<QString> choose(const ExportPanel &panel, QWidget *parent)
{
    QFileDialog dialog(parent);
    setUp(dialog, panel);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace tavelrow::ExportSaveDialog
