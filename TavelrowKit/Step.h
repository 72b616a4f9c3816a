#pragma once

#include "TavelrowKit/Date.h"
#include "TavelrowKit/ElementInfo.h"
#include "TavelrowKit/Geometry.h"
#include "TavelrowKit/Redaction.h"
#include "TavelrowKit/StepKind.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavelrow {

// One recorded action: a click, double click, right click or a run of typing.
struct Step {
    QUuid id;
    StepKind kind = StepKind::click;
    // Shown and exported; starts equal to autoCaption, the user may override it.
    QString caption;
    // The written caption, kept so an override can be undone.
    QString autoCaption;
    QString note;
    // File name of the picture inside the recording's images folder.
    std::optional<QString> image;
    // Where the click fell inside the picture.
    std::optional<NormPoint> click;
    // Boxes to hide, in the order they were added.
    QList<Redaction> redactions;
    QString appName;
    std::optional<QString> bundleID;
    std::optional<QString> windowTitle;
    // When the click or the first key of the typing run happened.
    Date date;
    std::optional<ElementInfo> element;

    Step() = default;
    // Every field from its argument; autoCaption starts as the caption.
    Step(QUuid id, StepKind kind, QString caption, QString note, std::optional<QString> image,
         std::optional<NormPoint> click, QList<Redaction> redactions, QString appName,
         std::optional<QString> bundleID, std::optional<QString> windowTitle, Date date,
         std::optional<ElementInfo> element);

    // True exactly when the caption differs from the written one.
    bool isCaptionEdited() const { return caption != autoCaption; }

    friend bool operator==(const Step &, const Step &) = default;
};

size_t qHash(const Step &step, size_t seed = 0);

} // namespace tavelrow
