#pragma once

// A small recording and a picture loader shared by the exporter tests.

#include "QtPrinting.h"

#include "TavelrowKit/ExportImages.h"
#include "TavelrowKit/Recording.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>
#include <mutex>

namespace exportfixture {

// A light, opaque picture with a darker band so a scaled copy is not blank.
inline QImage picture(int width, int height, QColor colour = QColor(200, 220, 240))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = height / 2; y < height / 2 + std::max(1, height / 10); ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(90, 110, 130));
    return image;
}

// The redaction colour as 8-bit sRGB, the way the painter stores it.
inline QColor redactionColour()
{
    return QColor::fromRgbF(0.17f, 0.17f, 0.19f);
}

inline bool near(QRgb pixel, QColor expected, int tolerance = 3)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
        && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Hands out pictures by the step's file name and remembers which steps it
// was asked for. Exporters ask from several threads at once.
struct Pictures {
    QHash<QString, QImage> byName;
    std::shared_ptr<QStringList> asked = std::make_shared<QStringList>();
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();

    tavelrow::PictureLoader loader() const
    {
        return [byName = byName, asked = asked, mutex = mutex](const tavelrow::Step &step) -> std::optional<QImage> {
            {
                std::lock_guard lock(*mutex);
                asked->append(step.caption);
            }
            if (!step.image || !byName.contains(*step.image))
                return std::nullopt;
            return byName.value(*step.image);
        };
    }
};

inline tavelrow::Step step(tavelrow::StepKind kind, const QString &caption, const QString &note,
                           std::optional<QString> image = std::nullopt,
                           std::optional<tavelrow::NormPoint> click = std::nullopt,
                           QList<tavelrow::Redaction> redactions = {})
{
    return tavelrow::Step(QUuid::createUuid(), kind, caption, note, std::move(image), click,
                          std::move(redactions), QStringLiteral("Files"), std::nullopt,
                          std::nullopt, tavelrow::Date{818999220.0}, std::nullopt);
}

// Four steps: a marked click picture, a typing step with a note, a right
// click whose picture is missing and whose note holds markup, and a double
// click whose caption tries to break out of every format.
inline tavelrow::Recording smallRecording()
{
    using tavelrow::StepKind;
    tavelrow::Recording recording(
        QUuid(QStringLiteral("{0F6C8D5A-3B1E-4C2D-9A7F-112233445566}")),
        QStringLiteral("  Q3: Plan/Review *draft* <b>\n"), tavelrow::Date{818999220.0});
    recording.steps = {
        step(StepKind::click, QStringLiteral("Click \"Save\" [toolbar] *now*"), QString(),
             QStringLiteral("s1.png"), tavelrow::NormPoint{0.75, 0.75},
             {tavelrow::Redaction(QUuid::createUuid(), tavelrow::NormRect{0, 0, 0.25, 0.5})}),
        step(StepKind::typing, QString::fromUtf8("Type in “Name”"),
             QStringLiteral("  \n\nhello\nworld  \n")),
        step(StepKind::rightClick, QStringLiteral("Right-click file_name.txt"),
             QStringLiteral("**bold** <script>alert(1)</script> [x](javascript:alert(1))"),
             QStringLiteral("missing.png")),
        step(StepKind::doubleClick,
             QStringLiteral("<script>alert('x')</script>](javascript:alert(1))\\"), QString(),
             QStringLiteral("s4.png")),
    };
    return recording;
}

inline Pictures smallPictures()
{
    Pictures pictures;
    pictures.byName.insert(QStringLiteral("s1.png"), picture(80, 60));
    pictures.byName.insert(QStringLiteral("s4.png"), picture(81, 40));
    return pictures;
}

} // namespace exportfixture
