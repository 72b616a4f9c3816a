#pragma once

#include "TavelrowKit/MarkStyle.h"

#include <QImage>

#include <functional>
#include <optional>

namespace tavelrow {

struct Step;

// Hands an exporter the stored, unmarked picture of a step, or nothing.
// Exporters never reach the store themselves. Exporters prepare pictures
// ahead on several threads, so a loader is called from them at once and in
// no particular order.
using PictureLoader = std::function<std::optional<QImage>(const Step &)>;

// Which steps carry a picture in an export, and with which marks. Every
// exporter applies this one rule to each step in list order.
namespace ExportImages {

// The step's picture with its boxes and click ring painted into the pixels;
// nothing for a typing step (the loader is not asked), when the loader has
// no picture, or when the marks cannot be painted.
std::optional<QImage> image(const Step &step, const PictureLoader &loader,
                            const MarkStyle &style);

} // namespace ExportImages

} // namespace tavelrow
