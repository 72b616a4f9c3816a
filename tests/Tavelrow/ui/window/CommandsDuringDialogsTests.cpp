// Commands that reach the program while one of its dialogs is open: the tray
// menu and the global shortcut still act then, and may take away the page
// that opened the dialog.
#include "AppModelFixture.h"

#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/ExportSaveDialog.h"
#include "Tavelrow/ui/pages/PageScroller.h"
#include "Tavelrow/ui/window/MainView.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

class CommandsDuringDialogsTest : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        ASSERT_TRUE(m_out.isValid());
    }

    QString out(const QString &name) const { return m_out.filePath(name); }

    static QFileDialog *openFileDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Shows the view; the editor it shows then, null when it shows none.
    static QPointer<EditorView> showEditor(MainView &view)
    {
        view.resize(1000, 700);
        view.show();
        QApplication::processEvents();
        return qobject_cast<EditorView *>(view.page());
    }

private:
    QTemporaryDir m_out;
};

} // namespace

// Export chosen from the editor's Export menu; while its save dialog is open
// a command from the tray shows another page, which takes the editor, its
// Export button and menu away. The dialog then still exports the recording
// it was opened for.
TEST_F(CommandsDuringDialogsTest, TheTrayMayReplaceTheEditorWhileItsExportDialogIsOpen)
{
    permissions.accessibility = permissions.screenCapture = true;
    AppActions actions(model());
    const struct {
        const char *command;
        std::function<void(const Recording &other)> run;
        // The id of the recording whose editor shows afterwards; none for Setup.
        std::function<std::optional<QUuid>(const Recording &other)> shows;
    } cases[] = {
        {"Setup…", [&](const Recording &) { actions.openSetup->trigger(); },
         [](const Recording &) { return std::optional<QUuid>(); }},
        {"a recent recording",
         [&](const Recording &other) { model().setPane(Pane::recording(other.id)); },
         [](const Recording &other) { return std::optional(other.id); }},
        {"Start Recording", [&](const Recording &) { actions.toggleRecording->trigger(); },
         [&](const Recording &) { return model().liveID(); }},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        if (model().isRecording())
            model().stopRecording();
        Recording exported = makeRecording(2);
        exported.title = QStringLiteral("Pay an invoice");
        Recording other = makeRecording(1);
        other.title = QStringLiteral("Order a badge");
        model().setRecordings({exported, other});
        model().setPane(Pane::recording(exported.id));
        model().setLastNotice(std::nullopt);

        MainView view(model());
        QPointer<EditorView> editor = showEditor(view);
        ASSERT_TRUE(editor);
        model().setExportChooser(
            [&](const ExportPanel &panel) { return ExportSaveDialog::choose(panel, &view); });

        const QString name = QString("export %1").arg(++round);
        const QString chosen = out(name);
        bool chose = false;
        bool commanded = false;
        bool pageShown = false;
        // Chooses "Markdown with Images…" in the open menu; then, once the
        // save dialog is up, runs the command and afterwards saves.
        QMenu *menu = editor->exportMenu();
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (QFileDialog *dialog = openFileDialog()) {
                if (!commanded) {
                    commanded = true;
                    c.run(other);
                    return;
                }
                // Events ran since the command, the old page's removal too.
                const std::optional<QUuid> expected = c.shows(other);
                if (auto *shown = qobject_cast<EditorView *>(view.page()))
                    pageShown = expected && shown->recordingID() == *expected;
                else
                    pageShown = !expected && qobject_cast<PageScroller *>(view.page());
                dialog->setDirectory(out(""));
                dialog->findChild<QLineEdit *>("fileNameEdit")->setText(name);
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                return;
            }
            if (!chose && editor && menu->isVisible()) {
                chose = true;
                menu->setActiveAction(menu->actions().first());
                // After this call of the timer: it runs again only then.
                QMetaObject::invokeMethod(
                    menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); }, Qt::QueuedConnection);
            }
        });
        driver.start();
        editor->exportButton()->showMenu();
        ASSERT_TRUE(eventually([&] { return commanded && !openFileDialog(); }));
        driver.stop();

        EXPECT_TRUE(pageShown);
        ASSERT_TRUE(eventually([&] { return !model().exporting(); }));
        EXPECT_EQ(model().lastNotice(), "Exported Pay an invoice.md.");
        EXPECT_TRUE(QFileInfo::exists(chosen + "/Pay an invoice.md"));
    }
}

// The Export menu runs an event loop of its own too, and the global shortcut
// works while it is open.
TEST_F(CommandsDuringDialogsTest, TheShortcutMayReplaceTheEditorWhileItsExportMenuIsOpen)
{
    permissions.accessibility = permissions.screenCapture = true;
    const Recording recording = makeRecording(2);
    model().setRecordings({recording});
    model().setPane(Pane::recording(recording.id));
    MainView view(model());
    QPointer<EditorView> editor = showEditor(view);
    ASSERT_TRUE(editor);
    QPointer<QMenu> menu = editor->exportMenu();

    bool commanded = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!commanded && menu && menu->isVisible()) {
            commanded = true;
            model().toggleRecording();
            return;
        }
        // Events ran since the command; the user then leaves the menu.
        if (commanded && menu && menu->isVisible())
            menu->close();
    });
    driver.start();
    editor->exportButton()->showMenu();
    driver.stop();

    EXPECT_TRUE(commanded);
    EXPECT_TRUE(model().isRecording());
    ASSERT_TRUE(eventually([&] { return editor.isNull(); }));
    auto *shown = qobject_cast<EditorView *>(view.page());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->recordingID(), model().liveID());
}
