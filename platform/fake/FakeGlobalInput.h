#pragma once

#include "platform/GlobalInput.h"

#include <algorithm>
#include <vector>

namespace tavelrow {

// Presses made up by a test. A press is handed to the handler at once when
// that kind of press is watched, and dropped otherwise.
class FakeGlobalInput final : public GlobalInput {
public:
    bool refuseMouse = false;
    bool refuseKeys = false;
    // What windowsMappedSince answers for any mark but 0, one list per call
    // (the last one again once they run out), as the display maps windows
    // while the recorder looks; the marks asked about, in order.
    std::vector<QList<quint32>> mappedSinceMark;
    std::vector<quint64> marksAsked;
    // What popupGoneSince answers for any mark but 0 at a point inside it.
    std::optional<WindowHit> gonePopup;
    // The windows windowGoneSince says went after any mark but 0.
    QList<quint32> goneWindows;
    // What whenPopupsChange was given last.
    std::function<void(qint64 at)> popupsChangeHandler;

    bool watchMouse(MouseHandler handler) override
    {
        if (refuseMouse)
            return false;
        m_mouse = std::move(handler);
        return true;
    }

    bool watchKeys(KeyHandler handler) override
    {
        if (refuseKeys)
            return false;
        m_keys = std::move(handler);
        return true;
    }

    void stopWatching() override
    {
        m_mouse = nullptr;
        m_keys = nullptr;
    }

    bool watchingMouse() const { return bool(m_mouse); }
    bool watchingKeys() const { return bool(m_keys); }

    void press(const MouseDown &down)
    {
        if (m_mouse)
            m_mouse(down);
    }

    // A press the display has made but not handed over yet: it arrives at
    // the next catchUp().
    void pressOnItsWay(const MouseDown &down) { m_onItsWay.push_back(down); }

    void catchUp() override
    {
        std::vector<MouseDown> waiting;
        waiting.swap(m_onItsWay);
        for (const MouseDown &down : waiting)
            press(down);
    }

    QList<quint32> windowsMappedSince(quint64 mark) override
    {
        marksAsked.push_back(mark);
        if (mark == 0 || mappedSinceMark.empty())
            return {};
        const size_t call = std::min(marksAsked.size(), mappedSinceMark.size());
        return mappedSinceMark[call - 1];
    }

    void whenPopupsChange(std::function<void(qint64 at)> handler) override
    {
        popupsChangeHandler = std::move(handler);
    }

    bool windowGoneSince(quint32 window, quint64 mark) override
    {
        return mark != 0 && goneWindows.contains(window);
    }

    std::optional<WindowHit> popupGoneSince(quint64 mark, double x, double y) override
    {
        if (mark == 0 || !gonePopup || !gonePopup->bounds.contains(x, y))
            return std::nullopt;
        return gonePopup;
    }

    void press(const KeyDown &down)
    {
        if (m_keys)
            m_keys(down);
    }

private:
    MouseHandler m_mouse;
    KeyHandler m_keys;
    std::vector<MouseDown> m_onItsWay;
};

} // namespace tavelrow
