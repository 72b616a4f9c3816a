#include "AppModelFixture.h"

#include "Tavelrow/engine/ExportPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

// Holds the worker pool, cut down to one thread, until opened: exports
// queued after it wait, so a test decides when each one runs. A gate made
// while another holds the pool waits its turn in the queue.
class PoolGate {
public:
    PoolGate()
    {
        QThreadPool::globalInstance()->start([this] {
            m_gate.acquire();
            m_done.release();
        });
    }
    ~PoolGate()
    {
        open();
        m_done.acquire();
    }
    void open()
    {
        if (!m_opened) {
            m_opened = true;
            m_gate.release();
        }
    }

private:
    QSemaphore m_gate;
    QSemaphore m_done;
    bool m_opened = false;
};

class ExportTest : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        ASSERT_TRUE(m_out.isValid());
        m_poolSize = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    void TearDown() override
    {
        // No export may outlive its model.
        EXPECT_TRUE(eventually([&] { return model().runningExports() == 0; }));
        AppModelTest::TearDown();
        QThreadPool::globalInstance()->setMaxThreadCount(m_poolSize);
    }

    AppModel &exportingModel()
    {
        AppModel &m = model();
        m.setExportChooser([this](const ExportPanel &panel) {
            panels << panel;
            if (whileAsked)
                whileAsked();
            return answer;
        });
        return m;
    }

    QString out(const QString &name) const { return m_out.filePath(name); }

    // A recording with `pictures` click steps, each with a stored picture.
    Recording storedRecording(int pictures, const QString &title = QStringLiteral("Pay an invoice"))
    {
        Recording recording = makeRecording(pictures);
        recording.title = title;
        for (Step &step : recording.steps)
            step.image = disk().saveImage(png(8), recording.id, step.id);
        return recording;
    }

    bool finished() { return eventually([&] { return !model().exporting(); }); }

    static int inlinedPictures(const QString &htmlPath)
    {
        return int(readFile(htmlPath).count("data:image/png;base64,"));
    }

    QList<ExportPanel> panels;
    std::optional<QString> answer;
    // Runs while the dialog waits for the user, as the tray and the
    // shortcut may.
    std::function<void()> whileAsked;

private:
    QTemporaryDir m_out;
    int m_poolSize = 0;
};

} // namespace

TEST(ExportPanel, TextsAndProposedNamesFollowTheFormat)
{
    const QString markdownMessage = "Tavelrow makes a folder with the Markdown file and an images folder inside.";
    const QString htmlMessage = "One HTML file with the pictures inside it: send it or open it in any browser.";
    using Type = ExportPanel::ContentType;
    const struct {
        ExportFormat format;
        const char *title;
        ExportPanel expected;
    } cases[] = {
        {ExportFormat::markdown, " Pay: invoice\n", {"Export as Markdown", markdownMessage, "Pay- invoice", Type::folder}},
        {ExportFormat::pdf, "Pay an invoice", {"Export as PDF", std::nullopt, "Pay an invoice.pdf", Type::pdf}},
        {ExportFormat::html, "a/b", {"Export as a Web Page", htmlMessage, "a-b.html", Type::html}},
        // Only blanks: the display title.
        {ExportFormat::markdown, "   ", {"Export as Markdown", markdownMessage, "Untitled steps", Type::folder}},
        {ExportFormat::pdf, " \t ", {"Export as PDF", std::nullopt, "Untitled steps.pdf", Type::pdf}},
        {ExportFormat::html, "\n", {"Export as a Web Page", htmlMessage, "Untitled steps.html", Type::html}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const Recording recording(QUuid::createUuid(), c.title, Date{0});
        const ExportPanel panel = ExportPanel::forExport(c.format, recording);
        EXPECT_EQ(panel.title, c.expected.title);
        EXPECT_EQ(panel.message, c.expected.message);
        EXPECT_EQ(panel.proposedName, c.expected.proposedName);
        EXPECT_EQ(panel.contentType, c.expected.contentType);
    }
}

TEST_F(ExportTest, EachFormatIsWrittenRevealedAndAnnounced)
{
    const struct {
        ExportFormat format;
        const char *chosen;
        const char *written;
    } cases[] = {
        {ExportFormat::markdown, "Invoice folder", "Invoice folder/Pay an invoice.md"},
        {ExportFormat::pdf, "invoice.pdf", "invoice.pdf"},
        {ExportFormat::html, "invoice.html", "invoice.html"},
    };
    const Recording recording = storedRecording(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        dropModel();
        desktop.revealed.clear();
        panels.clear();
        answer = out(c.chosen);
        exportingModel().setRecordings({recording});
        QSignalSpy exportingSignals(&model(), &AppModel::exportingChanged);

        model().exportRecording(c.format, recording.id);

        ASSERT_EQ(panels.size(), 1);
        EXPECT_EQ(panels[0], ExportPanel::forExport(c.format, recording));
        ASSERT_TRUE(finished());
        EXPECT_EQ(exportingSignals.count(), 2);
        const QString written = out(c.written);
        EXPECT_TRUE(QFileInfo(written).isFile());
        EXPECT_EQ(desktop.revealed, QStringList{written});
        EXPECT_EQ(model().lastNotice(), "Exported " + QFileInfo(written).fileName() + ".");
        EXPECT_TRUE(eventually([&] { return freedMemory.calls == 1; })) << "the run's memory is given back";
        freedMemory.calls = 0;
    }
    EXPECT_TRUE(QFileInfo(out("Invoice folder/images/step-01.png")).isFile());
    EXPECT_TRUE(QFileInfo(out("Invoice folder/images/step-02.png")).isFile());
    EXPECT_TRUE(readFile(out("invoice.pdf")).startsWith("%PDF"));
    EXPECT_EQ(inlinedPictures(out("invoice.html")), 2);
}

TEST_F(ExportTest, TheRecordingIsSavedBeforeTheDialogEvenWhenCancelled)
{
    const Recording recording = storedRecording(1);
    exportingModel().setRecordings({recording});
    model().renameRecording(recording.id, "Renamed");
    ASSERT_TRUE(model().hasPendingSave(recording.id));
    answer = std::nullopt;
    QSignalSpy exportingSignals(&model(), &AppModel::exportingChanged);

    model().exportRecording(ExportFormat::pdf, recording.id);

    EXPECT_EQ(panels.size(), 1);
    EXPECT_EQ(disk().load(recording.id), model().recordingWithID(recording.id));
    EXPECT_FALSE(model().hasPendingSave(recording.id));
    EXPECT_EQ(exportingSignals.count(), 0);
    EXPECT_EQ(model().lastNotice(), std::nullopt);
    EXPECT_TRUE(desktop.revealed.isEmpty());

    // An unknown recording asks nothing.
    model().exportRecording(ExportFormat::pdf, QUuid::createUuid());
    EXPECT_EQ(panels.size(), 1);
}

// The dialog waits for the user while other commands run: the caller's copy
// of the id may be gone when it returns, and so may the recording.
TEST_F(ExportTest, TheAnswerGoesToTheRecordingTheDialogWasOpenedFor)
{
    const Recording recording = storedRecording(1);
    const struct {
        const char *meanwhile;
        bool deleted;
    } cases[] = {
        {"the caller's id changes", false},
        {"the recording is deleted", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        dropModel();
        desktop.revealed.clear();
        answer = out(QString("%1.pdf").arg(c.meanwhile));
        exportingModel().setRecordings({recording});
        // Where the caller keeps the id, as a page does.
        auto callersID = std::make_unique<QUuid>(recording.id);
        whileAsked = [&] {
            if (c.deleted)
                model().deleteRecording(recording.id, true);
            *callersID = QUuid::createUuid();
        };
        PoolGate gate;

        model().exportRecording(ExportFormat::pdf, *callersID);

        if (c.deleted) {
            EXPECT_FALSE(model().exporting());
            EXPECT_EQ(model().lastNotice(), "Couldn't export: the recording was deleted.");
        } else {
            EXPECT_EQ(model().runningExports(recording.id), 1);
        }
        gate.open();
        ASSERT_TRUE(finished());
        EXPECT_EQ(QFileInfo::exists(*answer), !c.deleted);
        EXPECT_EQ(desktop.revealed.size(), c.deleted ? 0 : 1);
    }
    whileAsked = nullptr;
}

TEST_F(ExportTest, AFailedWriteIsReportedAndRevealsNothing)
{
    writeFile(out("taken"), "a file, not a folder");
    const struct {
        ExportFormat format;
        QString destination;
    } cases[] = {
        {ExportFormat::markdown, out("taken")},
        {ExportFormat::pdf, out("missing folder/steps.pdf")},
        {ExportFormat::html, out("taken/steps.html")},
    };
    const Recording recording = storedRecording(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        answer = c.destination;
        exportingModel().setRecordings({recording});

        model().exportRecording(c.format, recording.id);

        ASSERT_TRUE(finished());
        ASSERT_TRUE(model().lastNotice());
        EXPECT_TRUE(model().lastNotice()->startsWith("Couldn't export: " + out("")))
            << model().lastNotice()->toStdString();
        EXPECT_TRUE(desktop.revealed.isEmpty());
    }
}

TEST_F(ExportTest, EditsMadeWhileItRunsStayOutOfTheExport)
{
    const Recording recording = storedRecording(1, "Before");
    exportingModel().setRecordings({recording});
    answer = out("steps.html");
    PoolGate gate;

    model().exportRecording(ExportFormat::html, recording.id);
    model().renameRecording(recording.id, "After");
    gate.open();

    ASSERT_TRUE(finished());
    const QByteArray page = readFile(out("steps.html"));
    EXPECT_TRUE(page.contains("Before"));
    EXPECT_FALSE(page.contains("After"));
}

TEST_F(ExportTest, ExportingStaysOnUntilTheLastRunReportsBack)
{
    const Recording first = storedRecording(1);
    const Recording second = storedRecording(1);
    exportingModel().setRecordings({first, second});
    PoolGate firstGate;
    answer = out("first.pdf");
    model().exportRecording(ExportFormat::pdf, first.id);
    PoolGate secondGate;
    answer = out("second.pdf");
    model().exportRecording(ExportFormat::pdf, second.id);
    EXPECT_EQ(model().runningExports(), 2);

    firstGate.open(); // the first export runs; the second waits behind the gate
    ASSERT_TRUE(eventually([&] { return model().runningExports() == 1; }));
    EXPECT_TRUE(model().exporting());
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Exported first.pdf."));

    secondGate.open();
    ASSERT_TRUE(finished());
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Exported second.pdf."));
}

TEST_F(ExportTest, DeletionsWaitUntilTheExportReportedBack)
{
    const Recording recording = storedRecording(3);
    exportingModel().setRecordings({recording});
    answer = out("steps.html");
    PoolGate gate;
    model().exportRecording(ExportFormat::html, recording.id);

    const Step &removed = recording.steps[1];
    model().deleteSteps({removed.id}, recording.id);
    model().deleteRecording(recording.id, true);
    EXPECT_TRUE(QFileInfo::exists(*disk().imagePath(*removed.image, recording.id)));
    EXPECT_TRUE(QFileInfo::exists(disk().folderPath(recording.id)));

    gate.open();
    ASSERT_TRUE(finished());
    EXPECT_EQ(inlinedPictures(out("steps.html")), 3) << "no picture went missing under the export";
    EXPECT_EQ(model().lastNotice(), std::optional<QString>("Exported steps.html."));
    EXPECT_FALSE(QFileInfo::exists(disk().folderPath(recording.id)));
}

TEST_F(ExportTest, DeletingStepsOfAnotherRecordingIsNotHeldBack)
{
    const Recording exported = storedRecording(1);
    const Recording other = storedRecording(2);
    exportingModel().setRecordings({exported, other});
    answer = out("steps.pdf");
    PoolGate gate;
    model().exportRecording(ExportFormat::pdf, exported.id);

    model().deleteSteps({other.steps[0].id}, other.id);
    EXPECT_FALSE(QFileInfo::exists(*disk().imagePath(*other.steps[0].image, other.id)));

    gate.open();
    ASSERT_TRUE(finished());
}

TEST_F(ExportTest, QuittingMakesTheRemovalsAnExportHeldBack)
{
    const Recording recording = storedRecording(2);
    exportingModel().setRecordings({recording});
    answer = out("steps.html");
    PoolGate gate;
    model().exportRecording(ExportFormat::html, recording.id);
    model().deleteRecording(recording.id, true);
    ASSERT_TRUE(QFileInfo::exists(disk().folderPath(recording.id)));

    gate.open();
    model().flushPendingSaves();

    EXPECT_FALSE(QFileInfo::exists(disk().folderPath(recording.id)));
    EXPECT_EQ(inlinedPictures(out("steps.html")), 2) << "the export was let finish first";
}
