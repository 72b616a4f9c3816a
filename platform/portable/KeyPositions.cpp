#include "platform/portable/KeyPositions.h"


namespace tavelrow::KeyPositions {

namespace {

// Stored key code, XKB key name, kernel key number.
constexpr Position table[] = {
    {0, "AC01", 30},   // A
    {1, "AC02", 31},   // S
    {2, "AC03", 32},   // D
    {3, "AC04", 33},   // F
    {4, "AC06", 35},   // H
    {5, "AC05", 34},   // G
    {6, "AB01", 44},   // Z
    {7, "AB02", 45},   // X
    {8, "AB03", 46},   // C
    {9, "AB04", 47},   // V
    {10, "LSGT", 86},  // the extra key of ISO keyboards
    {11, "AB05", 48},  // B
    {12, "AD01", 16},  // Q
    {13, "AD02", 17},  // W
    {14, "AD03", 18},  // E
    {15, "AD04", 19},  // R
    {16, "AD06", 21},  // Y
    {17, "AD05", 20},  // T
    {18, "AE01", 2},   // 1
    {19, "AE02", 3},   // 2
    {20, "AE03", 4},   // 3
    {21, "AE04", 5},   // 4
    {22, "AE06", 7},   // 6
    {23, "AE05", 6},   // 5
    {24, "AE12", 13},  // =
    {25, "AE09", 10},  // 9
    {26, "AE07", 8},   // 7
    {27, "AE11", 12},  // -
    {28, "AE08", 9},   // 8
    {29, "AE10", 11},  // 0
    {30, "AD12", 27},  // ]
    {31, "AD09", 24},  // O
    {32, "AD07", 22},  // U
    {33, "AD11", 26},  // [
    {34, "AD08", 23},  // I
    {35, "AD10", 25},  // P
    {36, "RTRN", 28},  // Return
    {37, "AC09", 38},  // L
    {38, "AC07", 36},  // J
    {39, "AC11", 40},  // '
    {40, "AC08", 37},  // K
    {41, "AC10", 39},  // ;
    {42, "BKSL", 43},  // backslash
    {43, "AB08", 51},  // ,
    {44, "AB10", 53},  // /
    {45, "AB06", 49},  // N
    {46, "AB07", 50},  // M
    {47, "AB09", 52},  // .
    {48, "TAB", 15},   // Tab
    {49, "SPCE", 57},  // Space
    {50, "TLDE", 41},  // `
    {51, "BKSP", 14},  // Backspace
    {53, "ESC", 1},    // Escape
    {54, "RWIN", 126}, // right Super
    {55, "LWIN", 125}, // left Super
    {56, "LFSH", 42},  // left Shift
    {57, "CAPS", 58},  // Caps Lock
    {58, "LALT", 56},  // left Alt
    {59, "LCTL", 29},  // left Ctrl
    {60, "RTSH", 54},  // right Shift
    {61, "RALT", 100}, // right Alt
    {62, "RCTL", 97},  // right Ctrl
    {64, "FK17", 187},
    {65, "KPDL", 83},  // keypad .
    {67, "KPMU", 55},  // keypad *
    {69, "KPAD", 78},  // keypad +
    {71, "NMLK", 69},  // keypad Clear / Num Lock
    {72, "VOL+", 115},
    {73, "VOL-", 114},
    {74, "MUTE", 113},
    {75, "KPDV", 98},  // keypad /
    {76, "KPEN", 96},  // keypad Enter
    {78, "KPSU", 74},  // keypad -
    {79, "FK18", 188},
    {80, "FK19", 189},
    {81, "KPEQ", 117}, // keypad =
    {82, "KP0", 82},
    {83, "KP1", 79},
    {84, "KP2", 80},
    {85, "KP3", 81},
    {86, "KP4", 75},
    {87, "KP5", 76},
    {88, "KP6", 77},
    {89, "KP7", 71},
    {90, "FK20", 190},
    {91, "KP8", 72},
    {92, "KP9", 73},
    {96, "FK05", 63},
    {97, "FK06", 64},
    {98, "FK07", 65},
    {99, "FK03", 61},
    {100, "FK08", 66},
    {101, "FK09", 67},
    {103, "FK11", 87},
    {105, "FK13", 183},
    {106, "FK16", 186},
    {107, "FK14", 184},
    {109, "FK10", 68},
    {111, "FK12", 88},
    {113, "FK15", 185},
    {114, "INS", 110}, // Help sits where PC keyboards have Insert
    {115, "HOME", 102},
    {116, "PGUP", 104},
    {117, "DELE", 111}, // forward delete
    {118, "FK04", 62},
    {119, "END", 107},
    {120, "FK02", 60},
    {121, "PGDN", 109},
    {122, "FK01", 59},
    {123, "LEFT", 105},
    {124, "RGHT", 106},
    {125, "DOWN", 108},
    {126, "UP", 103},
};

template<typename Match>
std::optional<Position> find(Match match)
{
    for (const Position &p : table)
        if (match(p))
            return p;
    return std::nullopt;
}

} // namespace

std::optional<Position> forKeyCode(quint32 keyCode)
{
    return find([&](const Position &p) { return p.keyCode == keyCode; });
}

std::optional<Position> forXkbName(const QByteArray &name)
{
    return find([&](const Position &p) { return name == p.xkbName; });
}

std::optional<Position> forEvdevCode(quint16 evdevCode)
{
    return find([&](const Position &p) { return p.evdevCode == evdevCode; });
}

} // namespace tavelrow::KeyPositions
