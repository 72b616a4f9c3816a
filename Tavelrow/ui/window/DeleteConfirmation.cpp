#include "Tavelrow/ui/window/DeleteConfirmation.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace tavelrow::DeleteConfirmation {

QString title(const Recording &recording)
{
    return QStringLiteral("Delete “") + recording.displayTitle() + QStringLiteral("”?");
}

QString message(const Recording &recording)
{
    return QStringLiteral("Its ") + recording.stepCountText()
        + QStringLiteral(" and pictures are removed from this computer. Files you exported stay.");
}

QMessageBox *make(const Recording &recording, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title(recording));
    box->setText(title(recording));
    box->setInformativeText(message(recording));
    box->setTextFormat(Qt::PlainText);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    cancel->setText(QStringLiteral("Cancel"));
    box->addButton(QStringLiteral("Delete Recording"), QMessageBox::DestructiveRole);
    // Return must never delete by accident.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

QAbstractButton *deleteButton(const QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::DestructiveRole)
            return button;
    }
    return nullptr;
}

bool confirmed(const QMessageBox &box)
{
    return box.clickedButton() && box.clickedButton() == deleteButton(box);
}

} // namespace tavelrow::DeleteConfirmation
