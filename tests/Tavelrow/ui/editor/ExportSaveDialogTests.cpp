#include "Tavelrow/ui/editor/ExportSaveDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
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

// Sets HOME and the XDG configuration folder for the test's life, so the
// dialog opens in a Documents folder of the test's own.
class HomeFolder {
public:
    explicit HomeFolder(const QString &path)
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
            m_old.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("HOME", QFile::encodeName(path));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + "/.config"));
    }
    ~HomeFolder()
    {
        for (const Old &old : m_old) {
            if (old.set)
                qputenv(old.name, old.value);
            else
                qunsetenv(old.name);
        }
    }

private:
    struct Old {
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Old> m_old;
};

// The Markdown export names a folder. Saving under the proposed name when a
// folder of that name is there (an export made before) asks to replace it,
// as saving over a file does, and never goes into it; a new name asks
// nothing.
TEST(ExportSaveDialog, SavingAFolderExportToAFolderThatIsThereAsksToReplaceIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const HomeFolder homeFolder(home.path());
    const QString documents = home.filePath("Documents");
    ASSERT_TRUE(QDir(documents).mkpath("Pay an invoice"));
    const struct {
        const char *name;
        std::optional<QMessageBox::StandardButton> answer;
        bool chosen;
    } cases[] = {
        {"Pay an invoice", QMessageBox::Yes, true},
        {"Pay an invoice", QMessageBox::No, false},
        {"Order a badge", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.answer == QMessageBox::No ? ", no" : ""));
        const ExportPanel panel{"Export as Markdown", "A folder is made.", c.name,
                                ExportPanel::ContentType::folder};
        QString label;
        QString question;
        QString shownFolder;
        bool saved = false;
        // Drives the dialog from inside its loop: saves under the proposed
        // name, answers the question when one comes, and afterwards cancels
        // a dialog still open.
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                question = box->text();
                box->button(c.answer.value_or(QMessageBox::No))->click();
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return;
            if (saved) {
                shownFolder = dialog->directory().path();
                dialog->reject();
                return;
            }
            QPushButton *save =
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
            if (!save->isEnabled())
                return;
            saved = true;
            label = save->text();
            // Once this timer's call is over: the question's loop must let
            // it run again.
            QMetaObject::invokeMethod(save, &QPushButton::click, Qt::QueuedConnection);
        });
        driver.start();
        const std::optional<QString> chosen = ExportSaveDialog::choose(panel);
        driver.stop();

        EXPECT_EQ(label, "&Save");
        EXPECT_EQ(question.isEmpty(), !c.answer);
        if (c.answer) {
            EXPECT_EQ(question, QString(c.name) + " already exists.\nDo you want to replace it?");
        }
        EXPECT_EQ(chosen, c.chosen ? std::optional(documents + "/" + c.name) : std::nullopt);
        if (!c.chosen) {
            EXPECT_EQ(shownFolder, documents) << "the dialog stays where it was";
        }
    }
}
