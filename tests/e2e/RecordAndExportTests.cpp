// One recording made for real: the model with the process's recorder and
// global shortcut, the shortcut pressed through XTest, three clicks and some
// typing in the target program, the shortcut again; then the files on disk
// and the three exports.
#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/engine/Hotkeys.h"
#include "Tavelrow/engine/StepRecorder.h"
#include "TavelrowKit/Captions.h"
#include "TavelrowKit/RecordingStore.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/atspi/AXReader.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/x11/SessionPermissions.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"
#include "x11/SyntheticInput.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tavelrow::live {
namespace {

using tavelrow::testing::SyntheticInput;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage decodedPng(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "PNG");
}

// The session's file manager, remembering what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public Q_SLOTS:
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &) { shown << uris; }
};

class RecordAndExport : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(keys.isValid());
        // Keyboard focus follows clicks only under a window manager.
        ASSERT_TRUE(wm.isRunning());
        target = std::make_unique<TargetProcess>(QStringList{"--at", "60,60"});
        ASSERT_TRUE(target->waitShown());
        // The target answers over AT-SPI once its window can be read.
        const QPoint button = target->widget("button").center();
        ASSERT_TRUE(waitUntil([&] { return elements.elementAtPoint(button.x(), button.y()).has_value(); }));

        // On a connection of its own, so the requests cross the bus.
        fileManagerBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "file-manager");
        ASSERT_TRUE(fileManagerBus.registerObject("/org/freedesktop/FileManager1", &fileManager,
                                                  QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(fileManagerBus.registerService("org.freedesktop.FileManager1"));

        model = std::make_unique<AppModel>(data.filePath("Recordings"), data.filePath("config.json"));
        model->setPorts({&StepRecorder::shared(), &Hotkeys::shared(), &permissions,
                         &services});
        model->setExportChooser([this](const ExportPanel &panel) -> std::optional<QString> {
            return out.filePath(panel.proposedName);
        });
    }

    void TearDown() override
    {
        if (model) {
            model->stopRecording();
            waitUntil([&] { return !model->liveID() && !model->exporting(); });
            Hotkeys::shared().unregisterHotkey();
        }
        model.reset();
        fileManagerBus.unregisterService("org.freedesktop.FileManager1");
        fileManagerBus.unregisterObject("/org/freedesktop/FileManager1");
        QDBusConnection::disconnectFromBus("file-manager");
    }

    void pressShortcut() { keys.tapWithCtrlAltSuper(keys.keycode(Shortcut::standard().keyCode)); }

    void clickAndWait(const QString &widget, int steps)
    {
        keys.click(target->widget(widget).center());
        ASSERT_TRUE(waitUntil([&] { return model->liveStepCount() == steps; }))
            << "step " << steps << " did not arrive";
    }

    // Exports the recording and returns the path of what was written, as
    // the file manager was asked to show it; the notice names it.
    QString exportAs(ExportFormat format, const QUuid &id)
    {
        const qsizetype shown = fileManager.shown.size();
        model->exportRecording(format, id);
        EXPECT_TRUE(waitUntil([&] { return !model->exporting(); }));
        EXPECT_TRUE(waitUntil([&] { return fileManager.shown.size() > shown; })) << "nothing was revealed";
        if (fileManager.shown.size() <= shown)
            return {};
        const QString written = QUrl(fileManager.shown.last()).toLocalFile();
        EXPECT_EQ(model->lastNotice(), "Exported " + QFileInfo(written).fileName() + ".");
        return written;
    }

    QTemporaryDir data;
    QTemporaryDir out;
    WindowManager wm;
    SyntheticInput keys;
    std::unique_ptr<TargetProcess> target;
    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    // The test's own reads, to wait for the focus: given all the time a
    // busy machine needs.
    AXReader elements{windows, patienceMs};
    QDBusConnection fileManagerBus{QString()};
    FakeFileManager fileManager;
    // Only used when the file manager does not answer.
    QList<QUrl> opened;
    DesktopServices services{[this](const QUrl &url) {
        opened << url;
        return true;
    }};
    SessionPermissions permissions;
    std::unique_ptr<AppModel> model;
};

TEST_F(RecordAndExport, ShortcutClicksAndTypingMakeARecordingThatExports)
{
    model->loadAtLaunch();
    ASSERT_TRUE(model->accessibility());
    ASSERT_TRUE(model->screenRecording());
    ASSERT_FALSE(model->shortcutRefused());

    pressShortcut();
    ASSERT_TRUE(waitUntil([&] { return model->isRecording(); })) << "the shortcut did not start recording";
    const QUuid id = *model->liveID();

    clickAndWait("button", 1);
    clickAndWait("checkbox", 2);
    clickAndWait("nameField", 3);
    // Type once the field has the focus, as a person would see the caret.
    ASSERT_TRUE(waitUntil([&] {
        const auto focused = elements.focusedElement();
        return focused && focused->info.name == "Name";
    }));
    for (const char *key : {"AC01", "AD02", "AC04"})
        keys.tap(keys.keycodeNamed(key));
    ASSERT_TRUE(waitUntil([&] { return model->liveStepCount() == 4; })) << "no typing step";

    pressShortcut();
    ASSERT_TRUE(waitUntil([&] { return !model->isRecording() && !model->liveID(); }))
        << "the shortcut did not stop recording";
    EXPECT_EQ(model->lastNotice(), std::optional<QString>("Recorded 4 steps."));

    // recording.json on disk: the four steps in order.
    const RecordingStore store(data.filePath("Recordings"));
    ASSERT_TRUE(QFileInfo(store.folderPath(id) + "/recording.json").isFile());
    const std::optional<Recording> saved = store.load(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved, model->recordingWithID(id));
    ASSERT_EQ(saved->steps.size(), 4);
    const QList<Step> &steps = saved->steps;
    const QString app = steps[0].appName;
    EXPECT_FALSE(app.isEmpty());
    const struct {
        StepKind kind;
        const char *role;
        const char *name;
        QString caption;
    } expected[] = {
        {StepKind::click, "AXButton", "Save", "Click the Save button in " + app},
        {StepKind::click, "AXCheckBox", "Remember me", "Select the Remember me checkbox in " + app},
        {StepKind::click, "AXTextField", "Name", "Click the Name field in " + app},
        {StepKind::typing, "AXTextField", "Name", "Type text in the Name field in " + app},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const Step &step = steps[i];
        EXPECT_EQ(step.kind, expected[i].kind);
        ASSERT_TRUE(step.element);
        EXPECT_EQ(step.element->role, expected[i].role);
        EXPECT_EQ(step.element->name, expected[i].name);
        EXPECT_EQ(step.caption, expected[i].caption);
        EXPECT_EQ(step.caption, Captions::caption(step.kind, step.element, step.appName));
        EXPECT_EQ(step.appName, app);
        EXPECT_EQ(step.windowTitle, target->title());
        if (i > 0) {
            EXPECT_LE(steps[i - 1].date, step.date);
        }
    }

    // Three pictures of the target window that decode; none for the typing.
    const QStringList pictures = QDir(store.imagesPath(id)).entryList({"*.png"}, QDir::Files);
    EXPECT_EQ(pictures.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(steps[i].image);
        EXPECT_TRUE(pictures.contains(*steps[i].image));
        const QImage picture = decodedPng(readFile(*store.imagePath(*steps[i].image, id)));
        ASSERT_FALSE(picture.isNull());
        // The window with its frame when the window manager draws one.
        EXPECT_EQ(picture.size(), target->frame().size());
        EXPECT_TRUE(steps[i].click);
    }
    EXPECT_FALSE(steps[3].image);

    // Markdown: a folder with the .md file and three numbered pictures.
    const QString markdown = exportAs(ExportFormat::markdown, id);
    const QString folder = out.filePath(ExportPanel::forExport(ExportFormat::markdown, *saved).proposedName);
    EXPECT_EQ(QFileInfo(markdown).absolutePath(), folder);
    EXPECT_TRUE(markdown.endsWith(".md"));
    const QString md = QString::fromUtf8(readFile(markdown));
    for (int n = 1; n <= 3; ++n) {
        const QString name = QString("images/step-0%1.png").arg(n);
        EXPECT_TRUE(md.contains("(" + name + ")")) << name.toStdString();
        EXPECT_FALSE(decodedPng(readFile(folder + "/" + name)).isNull()) << name.toStdString();
    }
    EXPECT_TRUE(md.contains("Type text in the Name field"));

    // HTML: one page with the three pictures inside it.
    const QString html = exportAs(ExportFormat::html, id);
    const QString page = QString::fromUtf8(readFile(html));
    EXPECT_TRUE(page.contains("<html"));
    const QRegularExpression inlined("data:image/png;base64,([A-Za-z0-9+/=]+)");
    int decoded = 0;
    for (auto match = inlined.globalMatch(page); match.hasNext();) {
        if (!decodedPng(QByteArray::fromBase64(match.next().captured(1).toLatin1())).isNull())
            ++decoded;
    }
    EXPECT_EQ(decoded, 3);

    // PDF: a document that a PDF reader opens, titled after the recording.
    const QString pdf = exportAs(ExportFormat::pdf, id);
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdf});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000)) << "pdfinfo did not run (poppler-utils)";
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_EQ(pdfinfo.exitCode(), 0) << pdfinfo.readAllStandardError().toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("^Pages:\\s+[1-9]", QRegularExpression::MultilineOption)))
        << info.toStdString();
    const auto line = [&](const QString &field, const QString &value) {
        return info.contains(QRegularExpression("^" + field + ":\\s+" + QRegularExpression::escape(value) + "$",
                                                QRegularExpression::MultilineOption));
    };
    EXPECT_TRUE(line("Title", saved->title)) << info.toStdString();
    EXPECT_TRUE(line("Page size", "612 x 792 pts (letter)")) << info.toStdString();

    EXPECT_TRUE(opened.isEmpty()) << "every reveal reached the file manager";
}

} // namespace
} // namespace tavelrow::live

#include "RecordAndExportTests.moc"
