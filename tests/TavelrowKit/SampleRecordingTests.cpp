#include "TavelrowKit/ElementReader.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/SampleRecording.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

// One entry with every required key; `extra` is spliced in (and may repeat a
// key to override it, the last one winning).
QByteArray entryJson(const char *extra = "")
{
    return QByteArray(R"({"kind": "click", "app": "Plotbook", "bundleID": "org.example.plotbook",
        "element": {"role": "AXButton", "title": "OK"}, "note": "", "redactions": [], "minute": 0)")
        + (*extra ? QByteArray(", ") + extra : QByteArray()) + "}";
}

QList<SampleRecording::Entry> entries(std::initializer_list<const char *> extras)
{
    QByteArray json = "[";
    for (const char *extra : extras)
        json += (json.size() > 1 ? "," : "") + entryJson(extra);
    json += "]";
    const auto decoded = SampleRecording::decodeEntries(json);
    EXPECT_TRUE(decoded) << json.toStdString();
    return decoded.value_or(QList<SampleRecording::Entry>());
}

QStringList chainRoles(AccessibilityNodePtr node)
{
    QStringList roles;
    for (; node; node = node->parent())
        roles << node->attribute("AXRole").value_or("?") + node->attribute("AXTitle").value_or("");
    return roles;
}

class SampleRecordingTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    RecordingStore store{tmp.filePath("Recordings")};
    const Date start{800000000};
};

} // namespace

TEST_F(SampleRecordingTest, BundledSampleIsBuiltStoredAndReadBackEqual)
{
    const Recording recording = SampleRecording::build(store, "Sample steps", start);

    ASSERT_GE(recording.steps.size(), 5);
    EXPECT_EQ(recording.title, "Sample steps");
    EXPECT_EQ(recording.created, start);
    EXPECT_EQ(store.load(recording.id), recording);
    EXPECT_EQ(store.loadAll(), QList<Recording>{recording});

    int pictures = 0, boxes = 0;
    for (const Step &step : recording.steps) {
        SCOPED_TRACE(step.caption.toStdString());
        EXPECT_FALSE(step.caption.isEmpty());
        EXPECT_FALSE(step.isCaptionEdited());
        EXPECT_TRUE(step.element);
        if (step.kind == StepKind::typing) {
            EXPECT_FALSE(step.image);
            continue;
        }
        ASSERT_TRUE(step.image);
        const auto image = store.loadImage(*step.image, recording.id);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(1200, 750));
        ++pictures;
        boxes += int(step.redactions.size());
    }
    EXPECT_GE(pictures, 5);
    EXPECT_GE(boxes, 1);
}

TEST_F(SampleRecordingTest, EveryNamedPictureIsBundled)
{
    for (const QString &name : SampleRecording::pictureNames())
        EXPECT_TRUE(SampleRecording::picture(name)) << name.toStdString();
    EXPECT_FALSE(SampleRecording::picture("missing"));
    EXPECT_FALSE(SampleRecording::picture("samples"));

    const auto bundled = SampleRecording::decodeEntries([] {
        QFile f(":/TavelrowKit_TavelrowKit.bundle/Samples/samples.json");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    ASSERT_TRUE(bundled);
    for (const auto &entry : *bundled) {
        if (entry.file) {
            EXPECT_TRUE(SampleRecording::pictureNames().contains(*entry.file)) << entry.file->toStdString();
        }
    }
}

TEST_F(SampleRecordingTest, EntriesBecomeSteps)
{
    const auto list = entries({
        R"("file": "entry", "kind": "typing")",
        R"("file": "plotbook", "click": [0.5, 0.5, 0.5])",
        R"("file": "plotbook", "kind": "swipe", "click": [1.5, -0.2], "minute": 2,
           "redactions": [[0.1, 0.1, 0.2], [-0.25, 0.5, 0.5, 0.25]])",
        R"("file": "nowhere", "kind": "rightClick", "window": "Main")",
    });
    ASSERT_EQ(list.size(), 4);
    const Recording r = SampleRecording::build(store, "T", start, list);
    ASSERT_EQ(r.steps.size(), 4);

    EXPECT_EQ(r.steps[0].kind, StepKind::typing);
    EXPECT_FALSE(r.steps[0].image) << "typing steps get no picture";

    EXPECT_TRUE(r.steps[1].image);
    EXPECT_FALSE(r.steps[1].click) << "three numbers are no point";
    EXPECT_EQ(r.steps[1].date.secondsSinceReference, start.secondsSinceReference + 7);

    const Step &third = r.steps[2];
    EXPECT_EQ(third.kind, StepKind::click);
    EXPECT_EQ(third.click, (NormPoint{1.5, -0.2})) << "kept as given";
    ASSERT_EQ(third.redactions.size(), 1);
    EXPECT_EQ(third.redactions[0].rect, (NormRect{0, 0.5, 0.25, 0.25}));
    EXPECT_EQ(third.date.secondsSinceReference, start.secondsSinceReference + 134);

    EXPECT_EQ(r.steps[3].kind, StepKind::rightClick);
    EXPECT_FALSE(r.steps[3].image) << "a missing picture leaves the step without one";
    EXPECT_EQ(r.steps[3].windowTitle, "Main");
    EXPECT_FALSE(r.steps[2].windowTitle);
    EXPECT_EQ(r.steps[3].appName, "Plotbook");
    EXPECT_EQ(r.steps[3].bundleID, "org.example.plotbook");

    EXPECT_EQ(store.load(r.id), r);
}

TEST_F(SampleRecordingTest, DescriptionIsReadStrictly)
{
    const struct {
        const char *extra;
        bool usable;
    } cases[] = {
        {"", true},
        {R"("file": null, "window": null, "click": null, "unknown": {"x": 1})", true},
        {R"("note": null)", false},
        {R"("kind": 3)", false},
        {R"("file": 5)", false},
        {R"("click": ["a", "b"])", false},
        {R"("click": 0.5)", false},
        {R"("redactions": [[0.1, 0.1, 0.2, "x"]])", false},
        {R"("redactions": [0.1])", false},
        {R"("minute": 1.5)", false},
        {R"("minute": "1")", false},
        {R"("element": {"title": "OK"})", false},
        {R"("element": {"role": "AXMenuItem", "menuPath": ["File", 2]})", false},
        {R"("element": "AXButton")", false},
    };
    for (const auto &c : cases) {
        const QByteArray json = "[" + entryJson() + "," + entryJson(c.extra) + "]";
        EXPECT_EQ(bool(SampleRecording::decodeEntries(json)), c.usable) << c.extra;
    }
    // An entry lacking a required key makes the whole file unusable.
    EXPECT_FALSE(SampleRecording::decodeEntries(R"([{"kind": "click", "app": "A", "bundleID": "b",
        "element": {"role": "AXButton"}, "redactions": [], "minute": 0}])"));
    EXPECT_FALSE(SampleRecording::decodeEntries("{}"));
    EXPECT_FALSE(SampleRecording::decodeEntries("not json"));
    EXPECT_EQ(SampleRecording::decodeEntries("[]"), QList<SampleRecording::Entry>{});
}

TEST_F(SampleRecordingTest, FakeTreesReadLikeLiveElements)
{
    SampleRecording::Entry::Element menuItem{"AXMenuItem", std::nullopt, "PDF", std::nullopt, std::nullopt,
                                             QStringList{"File", "Export", "PDF"}};
    const auto item = SampleRecording::fakeTree(menuItem);
    EXPECT_EQ(chainRoles(item), (QStringList{"AXMenuItemPDF", "AXMenu", "AXMenuItemExport", "AXMenu",
                                             "AXMenuBarItemFile", "AXMenuBar"}));
    EXPECT_EQ(ElementReader::read(*item).menuPath, (QStringList{"File", "Export", "PDF"}));

    menuItem.menuPath = QStringList{"PDF"};
    EXPECT_EQ(chainRoles(SampleRecording::fakeTree(menuItem)), (QStringList{"AXMenuItemPDF", "AXWindowPlotbook"}));

    SampleRecording::Entry::Element field;
    field.role = "AXTextField";
    field.label = "Plot name";
    const auto node = SampleRecording::fakeTree(field);
    EXPECT_EQ(node->attribute("AXTitle"), std::nullopt);
    EXPECT_EQ(ElementReader::read(*node).name, "Plot name");
    EXPECT_EQ(ElementReader::read(*node).windowTitle, "Plotbook");
}

TEST_F(SampleRecordingTest, StoreFailuresEndTheBuild)
{
    QFile blocker(tmp.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const RecordingStore broken(tmp.filePath("blocker/Recordings"));
    EXPECT_THROW(SampleRecording::build(broken, "T", start, entries({R"("file": "plotbook")"})), FileError);
    EXPECT_THROW(SampleRecording::build(broken, "T", start, {}), FileError);
}
