#include "Tavelrow/ui/editor/ExportSaveDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavelrow;

TEST(ExportSaveDialog, OffersTheProposedNameAndTheFormatsFileType)
{
    using Type = ExportPanel::ContentType;
    const struct {
        ExportPanel panel;
        QStringList mimeTypes;
        QString suffix;
        bool asksBeforeReplacing;
    } cases[] = {
        {{"Export as Markdown", "A folder is made.", "Pay an invoice", Type::folder}, {}, "", false},
        {{"Export as PDF", std::nullopt, "Pay an invoice.pdf", Type::pdf}, {"application/pdf"}, "pdf", true},
        {{"Export as a Web Page", "One file.", "Pay an invoice.html", Type::html}, {"text/html"}, "html", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel.title.toStdString());
        QFileDialog dialog;
        ExportSaveDialog::setUp(dialog, c.panel);

        EXPECT_EQ(dialog.windowTitle(), c.panel.title);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.mimeTypeFilters(), c.mimeTypes);
        EXPECT_EQ(dialog.defaultSuffix(), c.suffix);
        EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), c.asksBeforeReplacing);
        EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly)) << "folders can be made";
        ASSERT_EQ(dialog.selectedFiles().size(), 1);
        EXPECT_TRUE(dialog.selectedFiles().first().endsWith("/" + c.panel.proposedName))
            << dialog.selectedFiles().first().toStdString();
        auto *message = dialog.findChild<QLabel *>("exportMessage");
        if (c.panel.message) {
            ASSERT_TRUE(message);
            EXPECT_EQ(message->text(), *c.panel.message);
        } else {
            EXPECT_FALSE(message);
        }
    }
}

// Asking for a second export while the first one's dialog is open shows no
// second dialog, and the open one keeps its window from being used.
TEST(ExportSaveDialog, OneDialogAtATimeModalToItsWindow)
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Edit"), &window);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const ExportPanel panel{"Export as PDF", std::nullopt, "Steps.pdf",
                            ExportPanel::ContentType::pdf};
    const auto openDialogs = [] {
        QList<QFileDialog *> dialogs;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                dialogs << dialog;
        }
        return dialogs;
    };
    qsizetype shown = -1;
    Qt::WindowModality modality = Qt::NonModal;
    bool activeModal = false;
    std::optional<QString> second = QStringLiteral("not asked");
    QTimer::singleShot(0, [&] {
        // Runs once the first dialog is up: looks, then closes every dialog,
        // inside whatever dialog loop is running by then.
        QTimer::singleShot(0, [&] {
            const QList<QFileDialog *> dialogs = openDialogs();
            shown = dialogs.size();
            if (!dialogs.isEmpty()) {
                modality = dialogs.first()->windowModality();
                activeModal = QApplication::activeModalWidget() == dialogs.first();
            }
            // Through the window system, as a user's click comes.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                              button->geometry().center());
            for (QFileDialog *dialog : dialogs)
                dialog->reject();
        });
        second = ExportSaveDialog::choose(panel, &window);
    });
    const std::optional<QString> first = ExportSaveDialog::choose(panel, &window);

    EXPECT_EQ(shown, 1);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_TRUE(activeModal);
    EXPECT_EQ(pressed, 0) << "the window behind the dialog took a click";
    EXPECT_EQ(second, std::nullopt);
    EXPECT_EQ(first, std::nullopt);
    EXPECT_TRUE(openDialogs().isEmpty());
}
