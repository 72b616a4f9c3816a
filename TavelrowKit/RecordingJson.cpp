#include "TavelrowKit/RecordingJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace tavelrow::RecordingJson {

namespace {

// ---- writing ----

double finite(double value, const char *what)
{
    if (!std::isfinite(value))
        throw EncodingError(std::string("Can't write a non-finite number for ") + what);
    return value;
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject pointObject(const NormPoint &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("x"), finite(p.x, "a click point"));
    o.insert(QStringLiteral("y"), finite(p.y, "a click point"));
    return o;
}

QJsonObject rectObject(const NormRect &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("x"), finite(r.x, "a redaction box"));
    o.insert(QStringLiteral("y"), finite(r.y, "a redaction box"));
    o.insert(QStringLiteral("width"), finite(r.width, "a redaction box"));
    o.insert(QStringLiteral("height"), finite(r.height, "a redaction box"));
    return o;
}

QJsonObject stepObject(const Step &step)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), uuidText(step.id));
    o.insert(QStringLiteral("kind"), textValue(step.kind));
    o.insert(QStringLiteral("caption"), step.caption);
    o.insert(QStringLiteral("autoCaption"), step.autoCaption);
    o.insert(QStringLiteral("note"), step.note);
    if (step.image)
        o.insert(QStringLiteral("image"), *step.image);
    if (step.click)
        o.insert(QStringLiteral("click"), pointObject(*step.click));
    QJsonArray boxes;
    for (const Redaction &r : step.redactions) {
        QJsonObject box;
        box.insert(QStringLiteral("id"), uuidText(r.id));
        box.insert(QStringLiteral("rect"), rectObject(r.rect));
        boxes.append(box);
    }
    o.insert(QStringLiteral("redactions"), boxes);
    o.insert(QStringLiteral("appName"), step.appName);
    if (step.bundleID)
        o.insert(QStringLiteral("bundleID"), *step.bundleID);
    if (step.windowTitle)
        o.insert(QStringLiteral("windowTitle"), *step.windowTitle);
    o.insert(QStringLiteral("date"), finite(step.date.secondsSinceReference, "a step date"));
    if (step.element)
        o.insert(QStringLiteral("element"), step.element->toJson());
    return o;
}

// ---- reading ----

std::optional<QUuid> readUuid(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// A number that JSON could have written: finite.
std::optional<double> readNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QString> readString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<NormPoint> readPoint(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const auto x = readNumber(o.value(QStringLiteral("x")));
    const auto y = readNumber(o.value(QStringLiteral("y")));
    if (!value.isObject() || !x || !y)
        return std::nullopt;
    return NormPoint{*x, *y};
}

std::optional<NormRect> readRect(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const auto x = readNumber(o.value(QStringLiteral("x")));
    const auto y = readNumber(o.value(QStringLiteral("y")));
    const auto w = readNumber(o.value(QStringLiteral("width")));
    const auto h = readNumber(o.value(QStringLiteral("height")));
    if (!value.isObject() || !x || !y || !w || !h)
        return std::nullopt;
    return NormRect{*x, *y, *w, *h};
}

std::optional<Redaction> readRedaction(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const auto id = readUuid(o.value(QStringLiteral("id")));
    const auto rect = readRect(o.value(QStringLiteral("rect")));
    if (!value.isObject() || !id || !rect)
        return std::nullopt;
    // Stored as read, not clamped again: clamping is not exact in floating
    // point, and a recording must read back equal to what was written.
    Redaction redaction;
    redaction.id = *id;
    redaction.rect = *rect;
    return redaction;
}

// Only a missing or unreadable "id" makes a step unreadable; every other key
// falls back on its own.
std::optional<Step> readStep(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = readUuid(o.value(QStringLiteral("id")));
    if (!id)
        return std::nullopt;

    Step step;
    step.id = *id;
    const auto kindText = readString(o.value(QStringLiteral("kind")));
    step.kind = kindText ? stepKindFromText(*kindText).value_or(StepKind::click) : StepKind::click;
    step.caption = readString(o.value(QStringLiteral("caption"))).value_or(QString());
    step.autoCaption = readString(o.value(QStringLiteral("autoCaption"))).value_or(step.caption);
    step.note = readString(o.value(QStringLiteral("note"))).value_or(QString());
    step.image = readString(o.value(QStringLiteral("image")));
    step.click = readPoint(o.value(QStringLiteral("click")));
    // An unreadable box is dropped on its own: losing the readable ones too
    // would uncover private areas in the next export.
    const QJsonValue boxes = o.value(QStringLiteral("redactions"));
    if (boxes.isArray()) {
        for (const QJsonValue &box : boxes.toArray()) {
            if (const auto r = readRedaction(box))
                step.redactions.append(*r);
        }
    }
    step.appName = readString(o.value(QStringLiteral("appName"))).value_or(QString());
    step.bundleID = readString(o.value(QStringLiteral("bundleID")));
    step.windowTitle = readString(o.value(QStringLiteral("windowTitle")));
    const auto date = readNumber(o.value(QStringLiteral("date")));
    step.date = date ? Date{*date} : Date::fromUnixSeconds(0);
    step.element = ElementInfo::fromJson(o.value(QStringLiteral("element")));
    return step;
}

// A JSON number holding a whole value that fits a 64-bit integer.
std::optional<qint64> readInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger falls back on its argument when the value is not whole or
    // out of range; two different fallbacks tell that case apart.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<Recording> fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

QByteArray encode(const Recording &recording)
{
    QJsonArray steps;
    for (const Step &step : recording.steps)
        steps.append(stepObject(step));

    QJsonObject o;
    o.insert(QStringLiteral("version"), recording.version);
    o.insert(QStringLiteral("id"), uuidText(recording.id));
    o.insert(QStringLiteral("title"), recording.title);
    o.insert(QStringLiteral("created"), finite(recording.created.secondsSinceReference, "the created date"));
    o.insert(QStringLiteral("updated"), finite(recording.updated.secondsSinceReference, "the updated date"));
    o.insert(QStringLiteral("steps"), steps);

    // QJsonObject keeps its keys sorted. The writer leaves '/' alone; the file
    // form escapes it. A '/' byte can only occur inside a string, so a plain
    // replacement is exact.
    QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Indented);
    bytes.replace("/", "\\/");
    return bytes;
}

namespace {

// Indentation (six levels deep at most), the longest key with its quotes,
// ": ", the comma and the line feed, with room to spare.
constexpr qint64 lineBytes = 64;
// The longest shortest form of a double ("-2.2250738585072014e-308").
constexpr qint64 numberBytes = 32;
constexpr qint64 idBytes = 38;

// One line holding a text value: escapes as the writer makes them, with
// every character beyond ASCII at its longest UTF-8 form.
qint64 textLineBytes(const QString &text)
{
    qint64 bytes = lineBytes + 2;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f)
            bytes += 6;
        else if (u == u'"' || u == u'\\' || u == u'/')
            bytes += 2;
        else if (u < 0x80)
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else
            bytes += 3;
    }
    return bytes;
}

qint64 textLineBytes(const std::optional<QString> &text)
{
    return text ? textLineBytes(*text) : 0;
}

qint64 elementBytes(const ElementInfo &element)
{
    // The braces, "isSecure" and the brackets of "menuPath".
    qint64 bytes = 5 * lineBytes;
    for (const auto *text : {&element.role, &element.subrole, &element.name,
                             &element.roleDescription, &element.windowTitle})
        bytes += textLineBytes(*text);
    for (const QString &title : element.menuPath)
        bytes += textLineBytes(title);
    return bytes;
}

qint64 stepBytes(const Step &step)
{
    // Braces, id, kind, the click's object, the brackets of "redactions"
    // and the date: 12 lines.
    qint64 bytes = 12 * lineBytes + 2 * idBytes + 3 * numberBytes;
    for (const QString *text : {&step.caption, &step.autoCaption, &step.note, &step.appName})
        bytes += textLineBytes(*text);
    for (const auto *text : {&step.image, &step.bundleID, &step.windowTitle})
        bytes += textLineBytes(*text);
    // Each box: its braces, id, the rectangle's braces and four numbers.
    bytes += step.redactions.size() * (9 * lineBytes + idBytes + 4 * numberBytes);
    if (step.element)
        bytes += elementBytes(*step.element);
    return bytes;
}

} // namespace

qint64 sizeBound(const Recording &recording)
{
    // Braces, version, id, the two dates and the brackets of "steps".
    qint64 bytes = 8 * lineBytes + idBytes + 3 * numberBytes + textLineBytes(recording.title);
    for (const Step &step : recording.steps)
        bytes += stepBytes(step);
    return bytes;
}

std::optional<Recording> decode(const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(error, QStringLiteral("Not JSON: ") + parseError.errorString());
    if (!document.isObject())
        return fail(error, QStringLiteral("The top level is not an object"));
    const QJsonObject o = document.object();

    const auto version = readInteger(o.value(QStringLiteral("version")));
    if (!version)
        return fail(error, QStringLiteral("\"version\" is missing or not an integer"));
    const auto id = readUuid(o.value(QStringLiteral("id")));
    if (!id)
        return fail(error, QStringLiteral("\"id\" is missing or not a UUID"));
    const auto title = readString(o.value(QStringLiteral("title")));
    if (!title)
        return fail(error, QStringLiteral("\"title\" is missing or not a string"));
    const auto created = readNumber(o.value(QStringLiteral("created")));
    if (!created)
        return fail(error, QStringLiteral("\"created\" is missing or not a date"));
    const auto updated = readNumber(o.value(QStringLiteral("updated")));
    if (!updated)
        return fail(error, QStringLiteral("\"updated\" is missing or not a date"));
    const QJsonValue stepsValue = o.value(QStringLiteral("steps"));
    if (!stepsValue.isArray())
        return fail(error, QStringLiteral("\"steps\" is missing or not an array"));

    Recording recording;
    recording.version = *version;
    recording.id = *id;
    recording.title = *title;
    recording.created = Date{*created};
    recording.updated = Date{*updated};
    const QJsonArray steps = stepsValue.toArray();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        auto step = readStep(steps.at(i));
        if (!step)
            return fail(error, QStringLiteral("Step %1 is not an object with a UUID \"id\"").arg(i + 1));
        recording.steps.append(std::move(*step));
    }
    return recording;
}

} // namespace tavelrow::RecordingJson
