#pragma once

#include "TavelrowKit/MarkStyle.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

namespace tavelrow {

struct Step;

// A step's stored picture as a loader hands it over: the picture itself, or
// its file's bytes, which an exporter decodes as it needs them (a band of
// rows at a time where it can, so it never holds many pictures whole).
class StoredPicture {
public:
    StoredPicture(QImage image)
        : m_image(std::move(image))
    {
    } // NOLINT: a picture is one
    static StoredPicture file(QByteArray bytes);

    // The file's bytes; empty for a picture handed over decoded.
    const QByteArray &fileBytes() const { return m_file; }
    bool isFile() const { return m_isFile; }

    // The picture, decoded from the file when it came as one; absent when
    // there is none.
    std::optional<QImage> decoded() &&;

private:
    StoredPicture() = default;
    QImage m_image;
    QByteArray m_file;
    bool m_isFile = false;
};

// Hands an exporter the stored, unmarked picture of a step, or nothing.
// Exporters never reach the store themselves. Exporters prepare pictures
// ahead on several threads, so a loader is called from them at once and in
// no particular order.
using PictureLoader = std::function<std::optional<StoredPicture>(const Step &)>;

// Which steps carry a picture in an export, and with which marks. Every
// exporter applies this one rule to each step in list order.
namespace ExportImages {

// The step's picture with its boxes and click ring painted into the pixels;
// nothing for a typing step (the loader is not asked), when the loader has
// no picture, or when the marks cannot be painted.
std::optional<QImage> image(const Step &step, const PictureLoader &loader, const MarkStyle &style);

// The stored picture the rule above starts from: nothing for a typing step
// (the loader is not asked) or without a loader.
std::optional<StoredPicture> stored(const Step &step, const PictureLoader &loader);

} // namespace ExportImages

} // namespace tavelrow
