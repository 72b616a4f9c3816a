#pragma once

#include "platform/ElementSource.h"

#include <functional>

namespace tavelrow {

// Elements made up by a test.
class FakeElementSource : public ElementSource {
public:
    // The element at a point; none when unset.
    std::function<std::optional<ElementHit>(double x, double y)> atPoint;
    std::optional<ElementHit> focused;
    int pointReads = 0;
    int focusReads = 0;

    std::optional<ElementHit> elementAtPoint(double x, double y) override
    {
        ++pointReads;
        return atPoint ? atPoint(x, y) : std::nullopt;
    }

    std::optional<ElementHit> focusedElement() override
    {
        ++focusReads;
        return focused;
    }
};

} // namespace tavelrow
