#include "Tavelrow/ui/editor/ExportSaveDialog.h"

#include <QFileDialog>
#include <QLabel>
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
