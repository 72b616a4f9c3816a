#pragma once

#include "TavelrowKit/ExportImages.h"
#include "TavelrowKit/Step.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>
#include <optional>

namespace tavelrow {

// Prepares the marked pictures of an export ahead of the exporter that
// writes them: idle threads load, mark (and, for files, encode) the next
// few steps' pictures while the exporter writes the current one. At most
// `window` steps past the one last taken are prepared or held at a time, and
// helpers start no picture that would take the memory of those being made
// and those waiting past `maxBytes`, so memory stays bounded however long
// the recording and however large its pictures; the pictures are handed out
// strictly in step order, by the same rule as ExportImages::image. Files
// of encoded output are marked and encoded a band of rows at a time where
// their format allows (MarkedPng), which takes little memory.
//
// The exporter's own thread works too: a picture nobody has started yet
// when it is asked for is made right there, so the export goes on (one
// picture at a time) when no other thread is free.
class ExportPictures {
public:
    enum class Output {
        png, // encoded PNG bytes and the marked picture's width
        picture, // the marked picture itself
    };

    struct Prepared {
        std::optional<QImage> picture; // Output::picture only
        std::optional<QByteArray> png; // Output::png only
        int width = 0; // of the marked picture; 0 without one
    };

    // Pictures being made and made but not yet taken may hold this much
    // memory together: about four 1600 x 1000 pictures decoded.
    static constexpr qint64 defaultMaxBytes = qint64(24) << 20;

    // `window` 0 picks twice the machine's cores.
    ExportPictures(const QList<Step> &steps, const PictureLoader &loader, const MarkStyle &style,
                   Output output, int window = 0, qint64 maxBytes = defaultMaxBytes);
    // Waits for pictures still being made, so the loader is never used after
    // the export that owns it has ended.
    ~ExportPictures();
    ExportPictures(const ExportPictures &) = delete;
    ExportPictures &operator=(const ExportPictures &) = delete;

    // The picture of step `index`; indices are taken in increasing order,
    // each once. Nothing when the step has no picture.
    Prepared take(qsizetype index);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace tavelrow
