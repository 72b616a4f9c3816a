#pragma once

#include <QHashFunctions>
#include <QUuid>

namespace tavelrow {

// What the detail area of the main window shows: the editor of one
// recording, the Setup page or the help page.
struct Pane {
    enum class Kind { recording, setup, help };

    Kind kind = Kind::setup;
    // The shown recording; null for the other two kinds.
    QUuid recordingID;

    static Pane recording(const QUuid &id) { return Pane{Kind::recording, id}; }
    static Pane setup() { return Pane{Kind::setup, {}}; }
    static Pane help() { return Pane{Kind::help, {}}; }

    bool isRecording() const { return kind == Kind::recording; }

    // Two recording panes are equal when their ids are; the other kinds are
    // equal only to themselves, whatever id a hand-built value carries.
    friend bool operator==(const Pane &a, const Pane &b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind != Kind::recording || a.recordingID == b.recordingID;
    }
};

inline size_t qHash(const Pane &pane, size_t seed = 0) noexcept
{
    if (pane.kind == Pane::Kind::recording)
        return ::qHashMulti(seed, int(pane.kind), pane.recordingID);
    return ::qHash(int(pane.kind), seed);
}

} // namespace tavelrow
