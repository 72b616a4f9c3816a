#pragma once

#include "platform/GlobalKeyGrab.h"

#include <optional>
#include <set>
#include <utility>

namespace tavelrow {

// A key grab that remembers what it was asked for. Combinations listed in
// `taken` are refused, as if another client held them.
class FakeKeyGrab final : public GlobalKeyGrab {
public:
    using Combination = std::pair<quint32, quint32>;  // key code, modifiers

    std::set<Combination> taken;
    std::optional<Combination> grabbed;
    int handlerInstalls = 0;
    int grabCalls = 0;

    void setPressHandler(std::function<void()> handler) override
    {
        if (handler)
            ++handlerInstalls;
        m_handler = std::move(handler);
    }

    bool grab(quint32 keyCode, quint32 modifiers) override
    {
        ++grabCalls;
        grabbed.reset();
        if (taken.count({keyCode, modifiers}))
            return false;
        grabbed = Combination{keyCode, modifiers};
        return true;
    }

    void setLostHandler(std::function<void()> handler) override { m_lostHandler = std::move(handler); }

    void release() override { grabbed.reset(); }

    // Another client takes the grabbed combination away, as after a keyboard
    // change that could not be grabbed again.
    void lose()
    {
        if (!grabbed)
            return;
        grabbed.reset();
        if (m_lostHandler)
            m_lostHandler();
    }

    // A press of the grabbed combination; presses of anything else never
    // reach the program.
    void press()
    {
        if (grabbed && m_handler)
            m_handler();
    }

private:
    std::function<void()> m_handler;
    std::function<void()> m_lostHandler;
};

} // namespace tavelrow
