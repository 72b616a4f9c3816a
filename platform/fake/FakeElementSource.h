#pragma once

#include "platform/ElementSource.h"

#include <QSet>

#include <functional>
#include <vector>

namespace tavelrow {

// Elements made up by a test.
class FakeElementSource : public ElementSource {
public:
    // The element at a point; none when unset.
    std::function<std::optional<ElementHit>(double x, double y)> atPoint;
    std::optional<ElementHit> focused;
    // Processes whose applications tell their controls.
    QSet<qint32> accessible;
    // Whether the focused field's text changed since the last mark; a
    // change by default, as when keys go into the field that was read.
    std::optional<bool> textChanged = true;
    quint64 mark = 0;
    // The marks textChangedSince was asked about, in order.
    std::vector<quint64> askedSince;
    bool hearing = false;
    int pointReads = 0;
    // The windows elementInWindow was asked to read in, in order.
    std::vector<WindowHit> readInWindows;
    // The press arrival times elementInWindow was given, in order.
    std::vector<qint64> pressArrivals;
    // What was read of a popup that has gone; the popups asked about.
    std::function<std::optional<ElementHit>(double x, double y)> inGonePopup;
    std::vector<WindowHit> gonePopupsAsked;
    std::vector<qint64> popupChangesTold;
    bool hearingShown = false;
    int focusReads = 0;

    std::optional<ElementHit> elementAtPoint(double x, double y) override
    {
        ++pointReads;
        return atPoint ? atPoint(x, y) : std::nullopt;
    }

    std::optional<ElementHit> elementInWindow(const WindowHit &window, double x, double y,
                                              qint64 pressArrivedAt) override
    {
        readInWindows.push_back(window);
        pressArrivals.push_back(pressArrivedAt);
        return elementAtPoint(x, y);
    }

    std::optional<ElementHit> elementInGonePopup(const WindowHit &popup, double x, double y, qint64,
                                                 qint64 popupChangedAt) override
    {
        gonePopupsAsked.push_back(popup);
        popupChangesTold.push_back(popupChangedAt);
        return inGonePopup ? inGonePopup(x, y) : std::nullopt;
    }

    // The changes told through popupChangeListener(), which is given only
    // while elements coming on the screen are heard.
    std::vector<qint64> popupChangesHeard;
    std::function<void(qint64 at)> popupChangeListener() override
    {
        if (!hearingShown)
            return {};
        return [this](qint64 at) { popupChangesHeard.push_back(at); };
    }

    std::optional<ElementHit> focusedElement() override
    {
        ++focusReads;
        return focused;
    }

    bool isAccessible(qint32 pid) override { return accessible.contains(pid); }

    void hearTextChanges(bool on) override { hearing = on; }

    void hearElementsShown(bool on) override { hearingShown = on; }

    quint64 textChangeMark() override { return mark; }

    std::optional<bool> textChangedSince(const ElementHit &, quint64 since) override
    {
        askedSince.push_back(since);
        return textChanged;
    }
};

} // namespace tavelrow
