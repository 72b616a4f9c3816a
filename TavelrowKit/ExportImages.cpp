#include "TavelrowKit/ExportImages.h"

#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/Step.h"
#include "TavelrowKit/StepRenderer.h"

namespace tavelrow {

StoredPicture StoredPicture::file(QByteArray bytes)
{
    StoredPicture picture;
    picture.m_file = std::move(bytes);
    picture.m_isFile = true;
    return picture;
}

std::optional<QImage> StoredPicture::decoded() &&
{
    if (m_isFile) {
        const QByteArray file = std::move(m_file);
        m_file = QByteArray();
        return Imaging::imageFromData(file);
    }
    if (m_image.isNull())
        return std::nullopt;
    return std::move(m_image);
}

} // namespace tavelrow

namespace tavelrow::ExportImages {

std::optional<StoredPicture> stored(const Step &step, const PictureLoader &loader)
{
    if (step.kind == StepKind::typing || !loader)
        return std::nullopt;
    return loader(step);
}

std::optional<QImage> image(const Step &step, const PictureLoader &loader, const MarkStyle &style)
{
    std::optional<StoredPicture> found = stored(step, loader);
    if (!found)
        return std::nullopt;
    std::optional<QImage> picture = std::move(*found).decoded();
    if (!picture || picture->isNull())
        return std::nullopt;
    // The loaded picture is this call's own: the marks go straight into it.
    return StepRenderer::render(std::move(*picture), step.click, step.redactions, style);
}

} // namespace tavelrow::ExportImages
