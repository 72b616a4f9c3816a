#pragma once

// What a step recorder hands on, as its tests look at it.

#include "Tavelrow/engine/StepRecorder.h"

#include <vector>

namespace tavelrow {

// What reached the model, in order: a step with its picture, or the time of
// a double click.
struct Delivery {
    std::optional<Step> step;
    std::optional<QByteArray> png;
    std::optional<Date> doubleClick;
};

// Configures the recorder to append everything it delivers to `delivered`.
inline void deliverInto(StepRecorder &recorder, std::vector<Delivery> &delivered, int maxWidth,
                        bool typing)
{
    recorder.configure(
        maxWidth, typing,
        [&delivered](Step step, std::optional<QByteArray> png) {
            delivered.push_back({std::move(step), std::move(png), std::nullopt});
        },
        [&delivered](Date date) {
            delivered.push_back({std::nullopt, std::nullopt, date});
        });
}

// The steps among the deliveries, in order.
inline std::vector<Step> stepsOf(const std::vector<Delivery> &delivered)
{
    std::vector<Step> out;
    for (const Delivery &d : delivered)
        if (d.step)
            out.push_back(*d.step);
    return out;
}

} // namespace tavelrow
