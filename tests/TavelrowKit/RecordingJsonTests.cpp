#include "TavelrowKit/RecordingJson.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <limits>

using namespace tavelrow;

namespace {

const QUuid recordingId("{0b5e7c1a-3f0e-4a51-9d7e-2f6a8c9b1d23}");
const QUuid stepId("{6f1c2d3e-4a5b-4c6d-8e9f-a0b1c2d3e4f5}");
const QUuid boxId("{11111111-2222-4333-8444-555555555555}");

// A box as a file may hold it: not exactly what clamping would give, which a
// reader must keep as it is.
Redaction boxAsStored()
{
    Redaction r;
    r.id = QUuid("{22222222-2222-4333-8444-555555555555}");
    r.rect = NormRect{0.1, 0.1, 0.2, 0.2};
    return r;
}

// A step with every optional field present and values that stress the
// number and text forms.
Step fullStep()
{
    ElementInfo element;
    element.role = "AXMenuItem";
    element.subrole = "AXStandardMenuItem";
    element.name = "PDF";
    element.roleDescription = "menu item";
    element.menuPath = {"File", "Export", "PDF"};
    element.windowTitle = "Report 1/2";
    Step step(stepId, StepKind::doubleClick, "Choose File > Export > PDF in Preview", "A note\nwith \"quotes\"",
              QString("step-x.png"), NormPoint{0.1 + 0.2, 1.0 / 3.0},
              {Redaction(boxId, {0.1234567890123, 0.2, 0.3, 0.4}), boxAsStored()}, "Preview", QString("com.example/preview"),
              QString("Report 1/2"), Date{787654321.123456789}, element);
    step.caption = "My own caption";
    return step;
}

Recording sampleRecording()
{
    Recording r(recordingId, "  A title / with slash ", Date{787654320.987654321}, {fullStep()});
    r.updated = Date{787654399.000001};
    Step bare;
    bare.id = QUuid::createUuid();
    bare.kind = StepKind::typing;
    bare.date = Date{-1.5e-7};
    r.steps.append(bare);
    return r;
}

QJsonObject parse(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// A minimal readable recording with the given steps array.
QByteArray recordingWithSteps(const QJsonArray &steps)
{
    QJsonObject o{{"version", 1},
                  {"id", recordingId.toString(QUuid::WithoutBraces)},
                  {"title", "t"},
                  {"created", 0},
                  {"updated", 0},
                  {"steps", steps}};
    return QJsonDocument(o).toJson();
}

Step readOneStep(const QJsonObject &stepObject)
{
    const auto r = RecordingJson::decode(recordingWithSteps({stepObject}));
    EXPECT_TRUE(r.has_value());
    EXPECT_EQ(r ? r->steps.size() : 0, 1);
    return r && !r->steps.isEmpty() ? r->steps.first() : Step();
}

// The keys in the order they appear in the text (not as a parser sorts them).
QStringList keysInFileOrder(const QByteArray &bytes, int indentLevel)
{
    const QString indent(indentLevel * 4, u' ');
    QRegularExpression key("^" + indent + "\"([A-Za-z]+)\": ", QRegularExpression::MultilineOption);
    QStringList keys;
    for (auto it = key.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

} // namespace

TEST(RecordingJson, RoundTripKeepsEveryFieldAndDateExactly)
{
    const Recording original = sampleRecording();
    const auto back = RecordingJson::decode(RecordingJson::encode(original));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, original);
    EXPECT_EQ(back->steps[0].date.secondsSinceReference, 787654321.123456789);
    EXPECT_EQ(back->created.secondsSinceReference, 787654320.987654321);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(RecordingJson::encode(*back), RecordingJson::encode(original));
}

TEST(RecordingJson, EmptyRecordingWritesEmptyStepsArray)
{
    const Recording empty(recordingId, "", Date{0});
    const QByteArray bytes = RecordingJson::encode(empty);
    EXPECT_TRUE(bytes.contains("\"steps\": [\n    ]") || bytes.contains("\"steps\": []")) << bytes.constData();
    EXPECT_EQ(RecordingJson::decode(bytes), empty);
}

TEST(RecordingJson, KeysAreSortedAndOptionalsLeftOut)
{
    const QByteArray bytes = RecordingJson::encode(sampleRecording());
    EXPECT_EQ(keysInFileOrder(bytes, 1),
              QStringList({"created", "id", "steps", "title", "updated", "version"}));
    // Two steps: the full one, then the bare one without the five optional keys.
    const QStringList stepKeys = keysInFileOrder(bytes, 3);
    const QStringList full{"appName", "autoCaption", "bundleID", "caption", "click", "date", "element",
                           "id", "image", "kind", "note", "redactions", "windowTitle"};
    const QStringList bare{"appName", "autoCaption", "caption", "date", "id", "kind", "note", "redactions"};
    EXPECT_EQ(stepKeys, full + bare);
    EXPECT_EQ(keysInFileOrder(bytes, 4), QStringList({"x", "y", // click
                                                      "isSecure", "menuPath", "name", "role", "roleDescription",
                                                      "subrole", "windowTitle"}));
    EXPECT_EQ(keysInFileOrder(bytes, 5), QStringList({"id", "rect", "id", "rect"}));
    EXPECT_EQ(keysInFileOrder(bytes, 6), QStringList({"height", "width", "x", "y", "height", "width", "x", "y"}));
    EXPECT_FALSE(bytes.contains("null"));
}

TEST(RecordingJson, ValueForms)
{
    const QByteArray bytes = RecordingJson::encode(sampleRecording());
    // Slashes escaped, everywhere they occur in strings.
    EXPECT_TRUE(bytes.contains(R"("title": "  A title \/ with slash ")"));
    EXPECT_TRUE(bytes.contains(R"("bundleID": "com.example\/preview")"));
    EXPECT_FALSE(QString::fromUtf8(bytes).contains(QRegularExpression(R"([^\\]/)")));
    // Upper-case UUIDs.
    EXPECT_TRUE(bytes.contains("\"id\": \"0B5E7C1A-3F0E-4A51-9D7E-2F6A8C9B1D23\""));
    EXPECT_TRUE(bytes.contains("\"kind\": \"doubleClick\""));
    EXPECT_TRUE(bytes.contains("\"version\": 1\n"));
    // A parser that knows nothing of escaping rules still gets the slash back.
    EXPECT_EQ(parse(bytes).value("title").toString(), "  A title / with slash ");
}

TEST(RecordingJson, NonFiniteNumbersFailToEncode)
{
    const double nanValue = std::numeric_limits<double>::quiet_NaN();
    const double infValue = std::numeric_limits<double>::infinity();
    const struct {
        const char *what;
        void (*spoil)(Recording &, double);
    } cases[] = {
        {"created", [](Recording &r, double v) { r.created = Date{v}; }},
        {"updated", [](Recording &r, double v) { r.updated = Date{v}; }},
        {"step date", [](Recording &r, double v) { r.steps[0].date = Date{v}; }},
        {"click x", [](Recording &r, double v) { r.steps[0].click->x = v; }},
        {"box width", [](Recording &r, double v) { r.steps[0].redactions[0].rect.width = v; }},
    };
    for (const auto &c : cases) {
        for (double v : {nanValue, infValue, -infValue}) {
            Recording r = sampleRecording();
            c.spoil(r, v);
            EXPECT_THROW(RecordingJson::encode(r), EncodingError) << c.what << " " << v;
        }
    }
}

TEST(RecordingJson, VersionIsKeptAsRead)
{
    Recording r = sampleRecording();
    r.version = 7;
    const auto back = RecordingJson::decode(RecordingJson::encode(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, 7);
    EXPECT_TRUE(RecordingJson::encode(*back).contains("\"version\": 7\n"));
}

TEST(RecordingJson, StrictRecordingReading)
{
    const QJsonObject good = parse(recordingWithSteps({}));
    ASSERT_TRUE(RecordingJson::decode(QJsonDocument(good).toJson()));

    const struct {
        const char *name;
        const char *key;
        QJsonValue value; // undefined: key removed
    } cases[] = {
        {"no version", "version", QJsonValue::Undefined},
        {"fractional version", "version", 1.5},
        {"text version", "version", "1"},
        {"no id", "id", QJsonValue::Undefined},
        {"id not a uuid", "id", "not-a-uuid"},
        {"braced id", "id", "{0B5E7C1A-3F0E-4A51-9D7E-2F6A8C9B1D23}"},
        {"title null", "title", QJsonValue::Null},
        {"title number", "title", 3},
        {"created text", "created", "2024-01-01"},
        {"no updated", "updated", QJsonValue::Undefined},
        {"steps object", "steps", QJsonObject()},
        {"step not an object", "steps", QJsonArray{1}},
        {"step without id", "steps", QJsonArray{QJsonObject{{"kind", "click"}}}},
        {"step with bad id", "steps", QJsonArray{QJsonObject{{"id", "1234"}}}},
    };
    for (const auto &c : cases) {
        QJsonObject o = good;
        if (c.value.isUndefined())
            o.remove(c.key);
        else
            o.insert(c.key, c.value);
        QString error;
        EXPECT_EQ(RecordingJson::decode(QJsonDocument(o).toJson(), &error), std::nullopt) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    EXPECT_EQ(RecordingJson::decode("[]"), std::nullopt);
    EXPECT_EQ(RecordingJson::decode("{\"version\": 1,"), std::nullopt);
    EXPECT_EQ(RecordingJson::decode(""), std::nullopt);
}

TEST(RecordingJson, ReadingAcceptsLowerCaseUuidsPlainSlashesAndUnknownKeys)
{
    const QByteArray text = R"({"version":1.0,"id":"0b5e7c1a-3f0e-4a51-9d7e-2f6a8c9b1d23","title":"a/b",
        "created":1e2,"updated":100,"extra":{"x":[1,2]},
        "steps":[{"id":"6f1c2d3e-4a5b-4c6d-8e9f-a0b1c2d3e4f5","future":true}]})";
    const auto r = RecordingJson::decode(text);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, recordingId);
    EXPECT_EQ(r->title, "a/b");
    EXPECT_EQ(r->created, Date{100});
    EXPECT_EQ(r->steps.at(0).id, stepId);
}

TEST(RecordingJson, StepWithOnlyIdTakesEveryFallback)
{
    const Step step = readOneStep({{"id", stepId.toString(QUuid::WithoutBraces)}});
    Step expected;
    expected.id = stepId;
    expected.date = Date::fromUnixSeconds(0);
    EXPECT_EQ(step, expected);
    EXPECT_EQ(step.kind, StepKind::click);

    Recording r(recordingId, "t", Date{0}, {step});
    EXPECT_TRUE(RecordingJson::encode(r).contains("\"date\": -978307200,\n"));
}

TEST(RecordingJson, UnreadableStepKeysFallBackOneByOne)
{
    const QString id = stepId.toString(QUuid::WithoutBraces);
    const struct {
        const char *name;
        QJsonObject object;
        bool (*check)(const Step &);
    } cases[] = {
        {"unknown kind", {{"id", id}, {"kind", "tripleClick"}}, [](const Step &s) { return s.kind == StepKind::click; }},
        {"kind number", {{"id", id}, {"kind", 2}}, [](const Step &s) { return s.kind == StepKind::click; }},
        {"typing kind", {{"id", id}, {"kind", "typing"}}, [](const Step &s) { return s.kind == StepKind::typing; }},
        {"caption, no auto caption", {{"id", id}, {"caption", "Hello"}},
         [](const Step &s) { return s.caption == "Hello" && s.autoCaption == "Hello" && !s.isCaptionEdited(); }},
        {"auto caption null", {{"id", id}, {"caption", "Hello"}, {"autoCaption", QJsonValue::Null}},
         [](const Step &s) { return s.autoCaption == "Hello"; }},
        {"caption number", {{"id", id}, {"caption", 4}, {"autoCaption", "A"}},
         [](const Step &s) { return s.caption.isEmpty() && s.autoCaption == "A"; }},
        {"note array", {{"id", id}, {"note", QJsonArray()}}, [](const Step &s) { return s.note.isEmpty(); }},
        {"image number", {{"id", id}, {"image", 1}}, [](const Step &s) { return !s.image; }},
        {"click without y", {{"id", id}, {"click", QJsonObject{{"x", 0.5}}}}, [](const Step &s) { return !s.click; }},
        {"click as text", {{"id", id}, {"click", "0.5,0.5"}}, [](const Step &s) { return !s.click; }},
        {"redactions not an array", {{"id", id}, {"redactions", QJsonObject()}},
         [](const Step &s) { return s.redactions.isEmpty(); }},
        {"app name null", {{"id", id}, {"appName", QJsonValue::Null}}, [](const Step &s) { return s.appName.isEmpty(); }},
        {"bundle id number", {{"id", id}, {"bundleID", 1}}, [](const Step &s) { return !s.bundleID; }},
        {"window title bool", {{"id", id}, {"windowTitle", true}}, [](const Step &s) { return !s.windowTitle; }},
        {"date text", {{"id", id}, {"date", "today"}},
         [](const Step &s) { return s.date == Date::fromUnixSeconds(0); }},
        {"element without menu path", {{"id", id}, {"element", QJsonObject{{"isSecure", false}}}},
         [](const Step &s) { return !s.element; }},
    };
    for (const auto &c : cases) {
        QJsonObject o = c.object;
        o.insert("appName", o.contains("appName") ? o.value("appName") : QJsonValue("Kept"));
        const Step step = readOneStep(o);
        EXPECT_TRUE(c.check(step)) << c.name;
        if (QString(c.name) != "app name null") {
            EXPECT_EQ(step.appName, "Kept") << c.name << ": the rest of the step is still read";
        }
    }
}

TEST(RecordingJson, UnreadableBoxIsDroppedAndTheOthersKept)
{
    // Dropping every box because one is damaged would uncover private areas
    // in the next export, so only the damaged one goes.
    const QJsonObject rect{{"x", 0.1}, {"y", 0.1}, {"width", 0.2}, {"height", 0.2}};
    const QString goodId = boxId.toString(QUuid::WithoutBraces);
    const QJsonArray boxes{
        QJsonObject{{"id", goodId}, {"rect", rect}},
        QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}, // no rect
        QJsonObject{{"id", "nope"}, {"rect", rect}},
        QJsonObject{{"id", goodId}, {"rect", QJsonObject{{"x", 0.1}, {"y", 0.1}, {"width", "wide"}, {"height", 0.2}}}},
        "not a box",
        QJsonObject{{"id", goodId}, {"rect", QJsonObject{{"x", 0.5}, {"y", 0.5}, {"width", 0.25}, {"height", 0.25}}}},
    };
    const Step step = readOneStep({{"id", stepId.toString(QUuid::WithoutBraces)}, {"redactions", boxes}});
    ASSERT_EQ(step.redactions.size(), 2);
    EXPECT_EQ(step.redactions[0].rect, (NormRect{0.1, 0.1, 0.2, 0.2}));
    EXPECT_EQ(step.redactions[1].rect, (NormRect{0.5, 0.5, 0.25, 0.25}));
}

TEST(RecordingJson, OutOfRangeNumbersInTheFileAreUnreadable)
{
    // 1e999 parses as infinity; the file could then never be written again.
    const QByteArray text = "{\"version\":1,\"id\":\"0B5E7C1A-3F0E-4A51-9D7E-2F6A8C9B1D23\",\"title\":\"t\","
                            "\"created\":0,\"updated\":0,\"steps\":[{\"id\":\"6F1C2D3E-4A5B-4C6D-8E9F-A0B1C2D3E4F5\","
                            "\"date\":1e999,\"click\":{\"x\":1e999,\"y\":0}}]}";
    const auto r = RecordingJson::decode(text);
    if (r) { // a parser may also reject the number outright
        EXPECT_EQ(r->steps[0].date, Date::fromUnixSeconds(0));
        EXPECT_FALSE(r->steps[0].click);
        EXPECT_NO_THROW(RecordingJson::encode(*r));
    }
}

TEST(ElementInfoJson, RoundTripAndRequiredKeys)
{
    ElementInfo plain;
    EXPECT_EQ(ElementInfo::fromJson(plain.toJson()), plain);
    EXPECT_EQ(plain.toJson(), (QJsonObject{{"isSecure", false}, {"menuPath", QJsonArray()}}));

    ElementInfo full{"AXTextField", "AXSecureTextField", "Password", "secure text field", {"A", "B"}, "Login", true};
    EXPECT_EQ(ElementInfo::fromJson(full.toJson()), full);

    const struct {
        const char *name;
        QJsonObject object;
        bool readable;
    } cases[] = {
        {"no menu path", {{"isSecure", false}}, false},
        {"no isSecure", {{"menuPath", QJsonArray()}}, false},
        {"isSecure as number", {{"menuPath", QJsonArray()}, {"isSecure", 1}}, false},
        {"menu path of numbers", {{"menuPath", QJsonArray{1}}, {"isSecure", false}}, false},
        {"role as number", {{"menuPath", QJsonArray()}, {"isSecure", false}, {"role", 5}}, false},
        {"null texts", {{"menuPath", QJsonArray()}, {"isSecure", false}, {"name", QJsonValue::Null}}, true},
        {"unknown key", {{"menuPath", QJsonArray()}, {"isSecure", false}, {"colour", 5}}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ElementInfo::fromJson(c.object).has_value(), c.readable) << c.name;
    EXPECT_FALSE(ElementInfo::fromJson(QJsonValue("text")));
}

TEST(RecordingJson, SizeBoundIsNeverBelowTheFileSize)
{
    // Texts that grow most when escaped or encoded, in every text field.
    const QString hostile =
        QString::fromUtf8("\x01\t\"\\/\x7f é € 😀 ") + QChar(0xd800) + QStringLiteral("end");
    Step rich = fullStep();
    rich.caption = rich.autoCaption = rich.note = rich.appName = hostile.repeated(50);
    rich.image = rich.bundleID = rich.windowTitle = hostile;
    rich.element->menuPath = {hostile, hostile, ""};
    rich.element->name = rich.element->role = rich.element->subrole = hostile;
    rich.element->roleDescription = rich.element->windowTitle = hostile;
    for (int i = 0; i < 5; ++i)
        rich.redactions.append(
            Redaction(QUuid::createUuid(), {-1.2345678901234567e-300, 0.1, 0.2, 0.3}));
    rich.click = NormPoint{-2.2250738585072014e-308, 1.0 / 7.0};
    rich.date = Date{-1.7976931348623157e308};

    Recording hostileTitle(recordingId, hostile, Date{-1.2345678901234567e-300});
    Recording manyBare(recordingId, "", Date{0});
    for (int i = 0; i < 200; ++i) {
        Step bare;
        bare.id = QUuid::createUuid();
        manyBare.steps.append(bare);
    }
    const struct {
        const char *name;
        Recording recording;
    } cases[] = {
        {"empty", Recording(recordingId, "", Date{0})},
        {"sample", sampleRecording()},
        {"hostile texts everywhere",
         Recording(recordingId, hostile, Date{1.0 / 3.0}, {rich, rich, fullStep()})},
        {"hostile title", hostileTitle},
        {"many bare steps", manyBare},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(RecordingJson::sizeBound(c.recording), RecordingJson::encode(c.recording).size());
    }
}
