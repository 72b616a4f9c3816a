#include "TavelrowKit/Step.h"

#include "TavelrowKit/OptionalHash.h"

#include <utility>

namespace tavelrow {

Step::Step(QUuid id, StepKind kind, QString caption, QString note, std::optional<QString> image,
           std::optional<NormPoint> click, QList<Redaction> redactions, QString appName,
           std::optional<QString> bundleID, std::optional<QString> windowTitle, Date date,
           std::optional<ElementInfo> element)
    : id(id),
      kind(kind),
      caption(caption),
      autoCaption(std::move(caption)),
      note(std::move(note)),
      image(std::move(image)),
      click(click),
      redactions(std::move(redactions)),
      appName(std::move(appName)),
      bundleID(std::move(bundleID)),
      windowTitle(std::move(windowTitle)),
      date(date),
      element(std::move(element))
{
}

size_t qHash(const Step &step, size_t seed)
{
    seed = qHashMulti(seed, step.id, step.kind, step.caption, step.autoCaption, step.note);
    seed = qHashOptional(step.image, seed);
    seed = qHashOptional(step.click, seed);
    seed = qHashMulti(seed, step.redactions, step.appName);
    seed = qHashOptional(step.bundleID, seed);
    seed = qHashOptional(step.windowTitle, seed);
    seed = qHashMulti(seed, step.date);
    return qHashOptional(step.element, seed);
}

} // namespace tavelrow
