#pragma once

#include "TavelrowKit/Date.h"
#include "TavelrowKit/FakeNode.h"
#include "TavelrowKit/Recording.h"
#include "TavelrowKit/RecordingStore.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Builds a complete demonstration recording, with captions, pictures and
// boxes, from the description and pictures in this library's resources. Each
// step's control is a made-up element tree read by the same ElementReader and
// captioned by the same Captions as live elements.
//
// The resources live under ":/TavelrowKit_TavelrowKit.bundle/Samples/":
// "samples.json" and one PNG per name in pictureNames().
namespace tavelrow::SampleRecording {

// Base names of the sample pictures, in order.
const QStringList &pictureNames();

// One sample step as described in samples.json.
struct Entry {
    // The made-up control of the step.
    struct Element {
        QString role;
        std::optional<QString> subrole;
        std::optional<QString> title;
        // Text of a separate label element that names this one.
        std::optional<QString> label;
        std::optional<QString> description;
        // Menu titles from the menu bar down, the last one being this item.
        std::optional<QStringList> menuPath;

        friend bool operator==(const Element &, const Element &) = default;
    };

    std::optional<QString> file;
    // A step kind's text value; any other text makes a click.
    QString kind;
    QString app;
    QString bundleID;
    std::optional<QString> window;
    Element element;
    // Used only when it holds exactly two numbers.
    std::optional<QList<double>> click;
    QString note;
    // Only boxes of exactly four numbers are used.
    QList<QList<double>> redactions;
    // Minutes after the start at which the step happened.
    qint64 minute = 0;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// Reads a description file. Strict: a missing required key or a value of the
// wrong type anywhere makes the whole file unusable (absent).
std::optional<QList<Entry>> decodeEntries(const QByteArray &json);

// Builds the sample recording from the bundled description, stores its
// pictures and the recording through `store`, and returns it. A missing or
// broken description gives a recording without steps. Throws the store's
// errors.
Recording build(const RecordingStore &store, const QString &title, Date start);
// The same from the given entries.
Recording build(const RecordingStore &store, const QString &title, Date start, const QList<Entry> &entries);

// The bundled picture of that base name; absent when missing or unreadable.
std::optional<QImage> picture(const QString &name);

// The node standing for the element, linked upwards to a made-up window or
// menu chain.
FakeNode::Ptr fakeTree(const Entry::Element &element);

} // namespace tavelrow::SampleRecording
