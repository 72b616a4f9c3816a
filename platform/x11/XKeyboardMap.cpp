#include "platform/x11/XKeyboardMap.h"

#include "platform/InputModifiers.h"
#include "platform/portable/KeyPositions.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XkbSupport.h"

#include <vector>

namespace tavelrow {

using x11::reply;

namespace {

constexpr xcb_keysym_t keysymNumLock = 0xff7f;
constexpr xcb_keysym_t keysymMetaL = 0xffe7, keysymMetaR = 0xffe8;
constexpr xcb_keysym_t keysymAltL = 0xffe9, keysymAltR = 0xffea;
constexpr xcb_keysym_t keysymSuperL = 0xffeb, keysymSuperR = 0xffec;

QByteArray keyName(const char (&name)[4])
{
    return QByteArray(name, int(qstrnlen(name, 4)));
}

} // namespace

void XKeyboardMap::load(xcb_connection_t *c, bool xkbEnabled)
{
    m_names = {};
    m_haveNames = false;
    m_modifierKeys.reset();
    m_alt = XCB_MOD_MASK_1;
    m_super = XCB_MOD_MASK_4;
    m_numLock = 0;

    if (xkbEnabled) {
        const uint32_t which = XCB_XKB_NAME_DETAIL_KEY_NAMES | XCB_XKB_NAME_DETAIL_KEY_ALIASES;
        auto names = reply(xcb_xkb_get_names_reply(
            c, xcb_xkb_get_names(c, XCB_XKB_ID_USE_CORE_KBD, which), nullptr));
        if (names) {
            xcb_xkb_get_names_value_list_t list{};
            xcb_xkb_get_names_value_list_unpack(
                xcb_xkb_get_names_value_list(names.get()), names->nTypes, names->indicators,
                names->virtualMods, names->groupNames, names->nKeys, names->nKeyAliases,
                names->nRadioGroups, names->which, &list);
            for (int i = 0; i < names->nKeys; ++i) {
                const int keycode = names->firstKey + i;
                if (keycode < 256 && list.keyNames)
                    m_names[keycode] = keyName(list.keyNames[i].name);
            }
            // An alias names a key the table may know only by its alias.
            for (int i = 0; i < names->nKeyAliases && list.keyAliases; ++i) {
                const QByteArray real = keyName(list.keyAliases[i].real);
                const QByteArray alias = keyName(list.keyAliases[i].alias);
                if (KeyPositions::forXkbName(real))
                    continue;
                for (QByteArray &name : m_names)
                    if (name == real && KeyPositions::forXkbName(alias))
                        name = alias;
            }
            m_haveNames = true;
        }
    }

    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_keycode_t minKey = setup->min_keycode;
    const xcb_keycode_t maxKey = setup->max_keycode;
    auto mapping = reply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, minKey, uint8_t(maxKey - minKey + 1)), nullptr));
    auto modmap = reply(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!mapping || !modmap)
        return;

    const int perKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int symCount = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    auto keyHas = [&](xcb_keycode_t keycode, std::initializer_list<xcb_keysym_t> wanted) {
        if (keycode < minKey || keycode > maxKey)
            return false;
        const int base = (keycode - minKey) * perKeycode;
        for (int i = 0; i < perKeycode && base + i < symCount; ++i)
            for (xcb_keysym_t w : wanted)
                if (syms[base + i] == w)
                    return true;
        return false;
    };

    const int perModifier = modmap->keycodes_per_modifier;
    const xcb_keycode_t *keys = xcb_get_modifier_mapping_keycodes(modmap.get());
    bool altFound = false, superFound = false;
    for (int mod = 0; mod < 8; ++mod) {
        const quint16 mask = quint16(1u << mod);
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keys[mod * perModifier + i];
            if (keycode == 0)
                continue;
            m_modifierKeys.set(keycode);
            if (mod < 3)  // Shift, Lock, Control have fixed bits
                continue;
            if (keyHas(keycode, {keysymNumLock}))
                m_numLock = mask;
            if (!altFound && keyHas(keycode, {keysymAltL, keysymAltR, keysymMetaL, keysymMetaR})) {
                m_alt = mask;
                altFound = true;
            }
            if (!superFound && keyHas(keycode, {keysymSuperL, keysymSuperR})) {
                m_super = mask;
                superFound = true;
            }
        }
    }
}

std::optional<xcb_keycode_t> XKeyboardMap::keycodeFor(quint32 keyCode) const
{
    const auto position = KeyPositions::forKeyCode(keyCode);
    if (!position)
        return std::nullopt;
    if (m_haveNames) {
        for (int keycode = 0; keycode < 256; ++keycode)
            if (m_names[keycode] == position->xkbName)
                return xcb_keycode_t(keycode);
        return std::nullopt;
    }
    const int keycode = position->evdevCode + KeyPositions::evdevOffset;
    if (keycode > 255)
        return std::nullopt;
    return xcb_keycode_t(keycode);
}

std::optional<quint32> XKeyboardMap::keyCodeFor(xcb_keycode_t keycode) const
{
    const auto position = m_haveNames
        ? KeyPositions::forXkbName(m_names[keycode])
        : (keycode >= KeyPositions::evdevOffset
               ? KeyPositions::forEvdevCode(quint16(keycode - KeyPositions::evdevOffset))
               : std::nullopt);
    if (!position)
        return std::nullopt;
    return position->keyCode;
}

quint16 XKeyboardMap::modifierMask(quint32 modifiers) const
{
    quint16 mask = 0;
    if (modifiers & InputModifier::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & InputModifier::control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & InputModifier::alt)
        mask |= m_alt;
    if (modifiers & InputModifier::super)
        mask |= m_super;
    return mask;
}

quint32 XKeyboardMap::modifiersFromMask(quint16 mask) const
{
    quint32 modifiers = 0;
    if (mask & XCB_MOD_MASK_SHIFT)
        modifiers |= InputModifier::shift;
    if (mask & XCB_MOD_MASK_CONTROL)
        modifiers |= InputModifier::control;
    if (mask & m_alt)
        modifiers |= InputModifier::alt;
    if (mask & m_super)
        modifiers |= InputModifier::super;
    return modifiers;
}

} // namespace tavelrow
