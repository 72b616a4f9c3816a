#include "TavelrowKit/ExportImages.h"

#include "TavelrowKit/Step.h"
#include "TavelrowKit/StepRenderer.h"

namespace tavelrow::ExportImages {

std::optional<QImage> image(const Step &step, const PictureLoader &loader, const MarkStyle &style)
{
    if (step.kind == StepKind::typing || !loader)
        return std::nullopt;
    std::optional<QImage> stored = loader(step);
    if (!stored || stored->isNull())
        return std::nullopt;
    // The loaded picture is this call's own: the marks go straight into it.
    return StepRenderer::render(std::move(*stored), step.click, step.redactions, style);
}

} // namespace tavelrow::ExportImages
