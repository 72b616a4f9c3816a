#include "Tavelrow/ui/editor/ExportSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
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
    // One save dialog at a time: a second export asked for meanwhile, from
    // somewhere the open dialog does not block, brings that one forward.
    static QPointer<QFileDialog> shown;
    if (shown) {
        shown->raise();
        shown->activateWindow();
        return std::nullopt;
    }
    QFileDialog dialog(parent);
    setUp(dialog, panel);
    // Modality is taken when the dialog is shown, so it is set before and
    // exec() does the showing. Without a window to belong to it blocks the
    // whole program.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    shown = &dialog;
    // In front once shown, as the export may be asked for while another
    // program is active.
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog] {
            dialog.raise();
            dialog.activateWindow();
        },
        Qt::QueuedConnection);
    const int result = dialog.exec();
    shown = nullptr;
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace tavelrow::ExportSaveDialog
