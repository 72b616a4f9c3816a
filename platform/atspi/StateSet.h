#pragma once

#include <QtGlobal>

#include <atspi/atspi-constants.h>

#include <initializer_list>

namespace tavelrow {

// The states an element says it is in. Applications send them as a list of
// 32-bit words, bit n of the whole standing for state n; the states known
// all lie in the first two words. Live elements and elements read over the
// bus are asked through this one decoding.
class StateSet {
public:
    StateSet() = default;
    StateSet(std::initializer_list<AtspiStateType> states)
    {
        for (const AtspiStateType s : states)
            add(s);
    }
    // The first two words as sent, the lower one first.
    static StateSet fromWords(quint32 low, quint32 high)
    {
        StateSet set;
        set.m_bits = quint64(low) | (quint64(high) << 32);
        return set;
    }

    bool has(AtspiStateType state) const
    {
        return unsigned(state) < 64 && ((m_bits >> unsigned(state)) & 1);
    }
    void add(AtspiStateType state)
    {
        if (unsigned(state) < 64)
            m_bits |= quint64(1) << unsigned(state);
    }

    friend bool operator==(const StateSet &, const StateSet &) = default;

private:
    quint64 m_bits = 0;
};

} // namespace tavelrow
