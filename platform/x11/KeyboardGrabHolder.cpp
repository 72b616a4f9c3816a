#include "platform/x11/KeyboardGrabHolder.h"

namespace tavelrow::x11 {

bool KeyboardGrabHolder::take(const RecordedInput &element)
{
    const std::optional<quint32> before = m_holder;
    switch (element.kind) {
    case RecordedInput::Kind::grabAsked:
        m_asked.insert(element.client, element.window);
        break;
    case RecordedInput::Kind::grabAnswered: {
        const auto asked = m_asked.constFind(element.client);
        if (asked == m_asked.constEnd())
            break;
        // A refusal leaves the grab with whoever held it.
        if (element.granted) {
            m_holder = element.client;
            m_window = *asked;
        }
        m_asked.erase(asked);
        break;
    }
    case RecordedInput::Kind::ungrab:
        // Only the holder's own request lets go of the grab.
        if (m_holder == element.client)
            m_holder.reset();
        break;
    case RecordedInput::Kind::windowGone:
        if (m_holder && element.window == m_window)
            m_holder.reset();
        break;
    case RecordedInput::Kind::keyPress:
    case RecordedInput::Kind::buttonPress:
    case RecordedInput::Kind::windowMapped:
    case RecordedInput::Kind::marker:
        break;
    }
    return m_holder != before;
}

void KeyboardGrabHolder::reset()
{
    m_asked.clear();
    m_holder.reset();
    m_window = 0;
}

} // namespace tavelrow::x11
