#include "Tavelrow/ui/editor/ExportSaveDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

namespace tavelrow::ExportSaveDialog {

namespace {

// Qt's save dialog, which for the Markdown export names a folder to make.
class ExportFileDialog : public QFileDialog {
public:
    explicit ExportFileDialog(QWidget *parent)
        : QFileDialog(parent)
    {
    }

    // After setUp, for a folder export. Saving to the name of a folder that
    // exists asks to replace it, as saving over a file does, rather than
    // going into it as Qt's dialog would (the list and the path still go
    // there); the export then replaces the files of the same names in it.
    // Qt's dialog would also relabel its button "Open" on such a name.
    void saveAsFolder()
    {
        m_folder = true;
        const QString label = QStringLiteral("&Save");
        setLabelText(QFileDialog::Accept, label);
        const auto relabel = [this, label] {
            if (QPushButton *button = saveButton())
                button->setText(label);
        };
        if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textChanged, this, relabel);
        connect(this, &QFileDialog::directoryEntered, this, relabel);
        relabel();
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!m_folder || chosen.isEmpty() || !name
            || !namesExistingFolder(name->text(), chosen.first())) {
            QFileDialog::accept();
            return;
        }
        QMessageBox question(QMessageBox::Warning, windowTitle(),
                             QFileInfo(chosen.first()).fileName()
                                 + QStringLiteral(" already exists.\nDo you want to replace it?"),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setInformativeText(QStringLiteral(
            "The Markdown file and the pictures of the same names are replaced; other files in the folder stay."));
        question.setDefaultButton(QMessageBox::No);
        question.setObjectName(QStringLiteral("replaceFolder"));
        if (question.exec() == QMessageBox::Yes)
            QDialog::accept();
    }

private:
    QPushButton *saveButton() const
    {
        auto *buttons = findChild<QDialogButtonBox *>();
        return buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    }

    // A name typed (or proposed) for the export, not a way into a folder:
    // ".." and a name ending in "/" still go there.
    bool namesExistingFolder(const QString &typed, const QString &path) const
    {
        if (typed.isEmpty() || typed == QLatin1String("..") || typed.endsWith(QLatin1Char('/')))
            return false;
        const QFileInfo info(path);
        return info.isDir() && info.canonicalFilePath() != directory().canonicalPath();
    }

    bool m_folder = false;
};

} // namespace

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
        // The name is that of a folder: Qt's question is for files, and
        // choose() asks its own for a folder that exists.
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
    ExportFileDialog dialog(parent);
    setUp(dialog, panel);
    if (panel.contentType == ExportPanel::ContentType::folder)
        dialog.saveAsFolder();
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
