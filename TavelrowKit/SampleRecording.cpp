#include "TavelrowKit/SampleRecording.h"

#include "TavelrowKit/Captions.h"
#include "TavelrowKit/ElementReader.h"
#include "TavelrowKit/Imaging.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace tavelrow::SampleRecording {

namespace {

const QString samplesFolder = QStringLiteral(":/TavelrowKit_TavelrowKit.bundle/Samples/");

// Any decoding failure of a strict file. Thrown only inside this file and
// caught by decodeEntries.
struct Malformed {};

const QJsonValue &need(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        throw Malformed{};
    return v;
}

QString needString(const QJsonValue &v)
{
    if (!need(v).isString())
        throw Malformed{};
    return v.toString();
}

std::optional<QString> optionalString(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return needString(v);
}

QList<double> numbers(const QJsonValue &v)
{
    if (!need(v).isArray())
        throw Malformed{};
    QList<double> list;
    for (const QJsonValue item : v.toArray()) {
        if (!item.isDouble())
            throw Malformed{};
        list.append(item.toDouble());
    }
    return list;
}

qint64 needInteger(const QJsonValue &v)
{
    if (!need(v).isDouble())
        throw Malformed{};
    const qint64 whole = v.toInteger();
    if (static_cast<double>(whole) != v.toDouble())
        throw Malformed{};
    return whole;
}

QJsonObject needObject(const QJsonValue &v)
{
    if (!need(v).isObject())
        throw Malformed{};
    return v.toObject();
}

Entry::Element elementFrom(const QJsonObject &o)
{
    Entry::Element e;
    e.role = needString(o.value(QStringLiteral("role")));
    e.subrole = optionalString(o.value(QStringLiteral("subrole")));
    e.title = optionalString(o.value(QStringLiteral("title")));
    e.label = optionalString(o.value(QStringLiteral("label")));
    e.description = optionalString(o.value(QStringLiteral("description")));
    const QJsonValue path = o.value(QStringLiteral("menuPath"));
    if (!path.isUndefined() && !path.isNull()) {
        if (!path.isArray())
            throw Malformed{};
        QStringList titles;
        for (const QJsonValue t : path.toArray())
            titles.append(needString(t));
        e.menuPath = titles;
    }
    return e;
}

Entry entryFrom(const QJsonObject &o)
{
    Entry e;
    e.file = optionalString(o.value(QStringLiteral("file")));
    e.kind = needString(o.value(QStringLiteral("kind")));
    e.app = needString(o.value(QStringLiteral("app")));
    e.bundleID = needString(o.value(QStringLiteral("bundleID")));
    e.window = optionalString(o.value(QStringLiteral("window")));
    e.element = elementFrom(needObject(o.value(QStringLiteral("element"))));
    const QJsonValue click = o.value(QStringLiteral("click"));
    if (!click.isUndefined() && !click.isNull())
        e.click = numbers(click);
    e.note = needString(o.value(QStringLiteral("note")));
    const QJsonValue boxes = need(o.value(QStringLiteral("redactions")));
    if (!boxes.isArray())
        throw Malformed{};
    for (const QJsonValue box : boxes.toArray())
        e.redactions.append(numbers(box));
    e.minute = needInteger(o.value(QStringLiteral("minute")));
    return e;
}

std::optional<QByteArray> resource(const QString &name, const QString &extension)
{
    QFile file(samplesFolder + name + QLatin1Char('.') + extension);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

FakeNode::Ptr roleNode(const QString &role, const FakeNode::Ptr &parent, const std::optional<QString> &title = {})
{
    FakeNode::Attributes attributes{{QStringLiteral("AXRole"), role}};
    if (title)
        attributes.insert(QStringLiteral("AXTitle"), *title);
    return FakeNode::make(attributes, parent);
}

} // namespace

const QStringList &pictureNames()
{
    static const QStringList names{QStringLiteral("plotbook"), QStringLiteral("entry"), QStringLiteral("menu"),
                                   QStringLiteral("save"), QStringLiteral("settings")};
    return names;
}

std::optional<QList<Entry>> decodeEntries(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isArray())
        return std::nullopt;
    try {
        QList<Entry> entries;
        for (const QJsonValue v : doc.array())
            entries.append(entryFrom(needObject(v)));
        return entries;
    } catch (const Malformed &) {
        return std::nullopt;
    }
}

std::optional<QImage> picture(const QString &name)
{
    const auto bytes = resource(name, QStringLiteral("png"));
    if (!bytes)
        return std::nullopt;
    return Imaging::imageFromData(*bytes);
}

FakeNode::Ptr fakeTree(const Entry::Element &element)
{
    FakeNode::Attributes attributes{{QStringLiteral("AXRole"), element.role}};
    if (element.subrole)
        attributes.insert(QStringLiteral("AXSubrole"), *element.subrole);
    if (element.title)
        attributes.insert(QStringLiteral("AXTitle"), *element.title);
    if (element.description)
        attributes.insert(QStringLiteral("AXDescription"), *element.description);

    FakeNode::Ptr container;
    const QStringList path = element.menuPath.value_or(QStringList());
    if (path.size() >= 2) {
        // Menu bar > bar item (first title) > menu > item > ... > menu; the
        // last title is the element itself.
        const auto bar = roleNode(QStringLiteral("AXMenuBar"), nullptr);
        FakeNode::Ptr previous = roleNode(QStringLiteral("AXMenuBarItem"), bar, path.first());
        for (qsizetype i = 1; i + 1 < path.size(); ++i) {
            const auto menu = roleNode(QStringLiteral("AXMenu"), previous);
            previous = roleNode(QStringLiteral("AXMenuItem"), menu, path.at(i));
        }
        container = roleNode(QStringLiteral("AXMenu"), previous);
    } else {
        container = roleNode(QStringLiteral("AXWindow"), nullptr, QStringLiteral("Plotbook"));
    }

    FakeNode::Ptr label;
    if (element.label) {
        label = FakeNode::make({{QStringLiteral("AXRole"), QStringLiteral("AXStaticText")},
                                {QStringLiteral("AXValue"), *element.label}});
    }
    return FakeNode::make(attributes, container, label);
}

Recording build(const RecordingStore &store, const QString &title, Date start)
{
    QList<Entry> entries;
    if (const auto bytes = resource(QStringLiteral("samples"), QStringLiteral("json")))
        entries = decodeEntries(*bytes).value_or(QList<Entry>());
    return build(store, title, start, entries);
}

Recording build(const RecordingStore &store, const QString &title, Date start, const QList<Entry> &entries)
{
    Recording recording(QUuid::createUuid(), title, start);

    for (const Entry &entry : entries) {
        const qsizetype n = recording.steps.size();
        const StepKind kind = stepKindFromText(entry.kind).value_or(StepKind::click);
        const ElementInfo info = ElementReader::read(*fakeTree(entry.element));
        const QString caption = Captions::caption(kind, info, entry.app);

        std::optional<NormPoint> click;
        if (entry.click && entry.click->size() == 2)
            click = NormPoint{entry.click->at(0), entry.click->at(1)};

        QList<Redaction> boxes;
        for (const QList<double> &box : entry.redactions) {
            if (box.size() == 4)
                boxes.append(Redaction(QUuid::createUuid(), NormRect{box[0], box[1], box[2], box[3]}));
        }

        const Date date{start.secondsSinceReference + double(n) * 7.0 + double(entry.minute) * 60.0};
        Step step(QUuid::createUuid(), kind, caption, entry.note, std::nullopt, click, boxes, entry.app,
                  entry.bundleID, entry.window, date, info);

        if (entry.file && kind != StepKind::typing) {
            if (const auto image = picture(*entry.file)) {
                if (const auto png = Imaging::pngData(*image))
                    step.image = store.saveImage(*png, recording.id, step.id);
            }
        }
        recording.steps.append(step);
    }

    store.save(recording);
    return recording;
}

} // namespace tavelrow::SampleRecording
