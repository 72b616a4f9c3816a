#pragma once

#include "platform/ElementSource.h"
#include "platform/WindowLookup.h"

#include <memory>

namespace tavelrow {

class FocusTracker;
class ShowingWatcher;
class TextChangeWatcher;

// Reads live controls of other applications over AT-SPI. GUI thread only.
//
// The element at a point is found through the window under it: the window's
// process names the application, the application's showing top-level that
// matches the window is searched down to the deepest element at the point.
// A point on one of our own windows is refused before any accessibility
// message is sent: our own toolkit would have to answer on the very thread
// that is waiting.
class AXReader : public ElementSource {
public:
    using Hit = ElementHit;

    // `windows` must outlive the reader. `readBudgetMs` bounds one whole
    // read; each message is bounded by the 0.4 s message time-out besides.
    explicit AXReader(WindowLookup &windows, int readBudgetMs = 1000);
    ~AXReader() override;

    std::optional<ElementHit> elementAtPoint(double x, double y) override;
    std::optional<ElementHit> elementInWindow(const WindowHit &window, double x, double y,
                                              qint64 pressArrivedAt) override;
    std::optional<ElementHit> elementInGonePopup(const WindowHit &popup, double x, double y,
                                                 qint64 pressArrivedAt,
                                                 qint64 popupChangedAt) override;
    std::optional<ElementHit> focusedElement() override;
    bool isAccessible(qint32 pid) override;
    void hearElementsShown(bool on) override;
    std::function<void(qint64 at)> popupChangeListener() override;
    void hearTextChanges(bool on) override;
    quint64 textChangeMark() override;
    std::optional<bool> textChangedSince(const ElementHit &element, quint64 mark) override;

private:
    WindowLookup &m_windows;
    int m_readBudgetMs;
    std::unique_ptr<FocusTracker> m_focus;
    std::unique_ptr<TextChangeWatcher> m_textChanges;
    std::unique_ptr<ShowingWatcher> m_shown;
};

} // namespace tavelrow
