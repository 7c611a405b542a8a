/*
 * Keeps one table of rows, each pairing a virtual-key code with a Qt key, a keypad flag, an alias
 * flag and an optional name; it is built on first use and only read after. All three functions
 * scan it from the start and take the first match, so a row's place in the list decides which of
 * several matches wins. Qt keys map to codes through every row, aliases included, while codes map
 * back only through rows that are not aliases. Names come from code ranges first and from the
 * table's names after.
 */
#include "platform/KeyCodes.h"

#include <vector>

using namespace VirtualKey;

namespace {

struct Entry
{
    // Several rows may share a code; the first one that is not an alias and has a non-zero Qt key
    // gives the code's Qt key.
    quint32 vk;
    int qtKey;       // 0: no Qt key
    bool keypad;     // the Qt key counts only with Qt::KeypadModifier
    bool alias;      // another Qt key for the same code: not used to map back
    // Null for aliases and for the rows the loops append, whose names VirtualKeyName makes from
    // code ranges instead.
    const char* name;
};

// Rows listed by hand come first, then the digit, keypad-digit, letter and F-key rows the loops
// append; since every look-up takes the first match, this order is part of the mapping.
std::vector<Entry> BuildTable()
{
    std::vector<Entry> table = {
        {VK_BACK, Qt::Key_Backspace, false, false, "Backspace"},
        {VK_TAB, Qt::Key_Tab, false, false, "Tab"},
        {VK_TAB, Qt::Key_Backtab, false, true, nullptr},
        {VK_CLEAR, Qt::Key_Clear, false, false, "Clear"},
        {VK_RETURN, Qt::Key_Return, false, false, "Enter"},
        {VK_RETURN, Qt::Key_Enter, false, true, nullptr},
        {VK_SHIFT, Qt::Key_Shift, false, false, "Shift"},
        {VK_CONTROL, Qt::Key_Control, false, false, "Ctrl"},
        {VK_MENU, Qt::Key_Alt, false, false, "Alt"},
        {VK_PAUSE, Qt::Key_Pause, false, false, "Pause"},
        {VK_CAPITAL, Qt::Key_CapsLock, false, false, "Caps Lock"},
        {VK_ESCAPE, Qt::Key_Escape, false, false, "Escape"},
        {VK_SPACE, Qt::Key_Space, false, false, "Space"},
        {VK_PRIOR, Qt::Key_PageUp, false, false, "Page Up"},
        {VK_NEXT, Qt::Key_PageDown, false, false, "Page Down"},
        {VK_END, Qt::Key_End, false, false, "End"},
        {VK_HOME, Qt::Key_Home, false, false, "Home"},
        {VK_LEFT, Qt::Key_Left, false, false, "Left Arrow"},
        {VK_UP, Qt::Key_Up, false, false, "Up Arrow"},
        {VK_RIGHT, Qt::Key_Right, false, false, "Right Arrow"},
        {VK_DOWN, Qt::Key_Down, false, false, "Down Arrow"},
        {VK_SELECT, Qt::Key_Select, false, false, "Select"},
        {VK_PRINT, Qt::Key_Printer, false, false, "Print"},
        {VK_EXECUTE, Qt::Key_Execute, false, false, "Execute"},
        {VK_SNAPSHOT, Qt::Key_Print, false, false, "Print Screen"},
        {VK_INSERT, Qt::Key_Insert, false, false, "Ins"},
        {VK_DELETE, Qt::Key_Delete, false, false, "Del"},
        {VK_HELP, Qt::Key_Help, false, false, "Help"},
        {VK_LWIN, Qt::Key_Meta, false, false, "Left Meta"},
        {VK_LWIN, Qt::Key_Super_L, false, true, nullptr},
        {VK_RWIN, Qt::Key_Super_R, false, false, "Right Meta"},
        {VK_APPS, Qt::Key_Menu, false, false, "Menu"},
        {VK_SLEEP, Qt::Key_Sleep, false, false, "Sleep"},
        {VK_MULTIPLY, Qt::Key_Asterisk, true, false, "Num (*)"},
        {VK_ADD, Qt::Key_Plus, true, false, "Num (+)"},
        {VK_SEPARATOR, 0, false, false, "Num Separator Key"},
        {VK_SUBTRACT, Qt::Key_Minus, true, false, "Num (-)"},
        {VK_DECIMAL, Qt::Key_Period, true, false, "Num (.)"},
        {VK_DECIMAL, Qt::Key_Comma, true, true, nullptr}, // keypads of decimal-comma layouts
        {VK_DIVIDE, Qt::Key_Slash, true, false, "Num (/)"},
        {VK_NUMLOCK, Qt::Key_NumLock, false, false, "Num Lock"},
        {VK_SCROLL, Qt::Key_ScrollLock, false, false, "Scroll Lock"},
        {VK_VOLUME_MUTE, Qt::Key_VolumeMute, false, false, "Volume Mute"},
        {VK_VOLUME_DOWN, Qt::Key_VolumeDown, false, false, "Volume Down"},
        {VK_VOLUME_UP, Qt::Key_VolumeUp, false, false, "Volume Up"},
        {VK_MEDIA_NEXT_TRACK, Qt::Key_MediaNext, false, false, "Next Track"},
        {VK_MEDIA_PREV_TRACK, Qt::Key_MediaPrevious, false, false, "Previous Track"},
        {VK_MEDIA_STOP, Qt::Key_MediaStop, false, false, "Stop"},
        {VK_MEDIA_PLAY_PAUSE, Qt::Key_MediaTogglePlayPause, false, false, "Play/Pause"},
        {VK_MEDIA_PLAY_PAUSE, Qt::Key_MediaPlay, false, true, nullptr},
        {VK_OEM_1, Qt::Key_Semicolon, false, false, ";"},
        {VK_OEM_1, Qt::Key_Colon, false, true, nullptr},
        {VK_OEM_PLUS, Qt::Key_Equal, false, false, "="},
        {VK_OEM_PLUS, Qt::Key_Plus, false, true, nullptr},
        {VK_OEM_COMMA, Qt::Key_Comma, false, false, ","},
        {VK_OEM_COMMA, Qt::Key_Less, false, true, nullptr},
        {VK_OEM_MINUS, Qt::Key_Minus, false, false, "-"},
        {VK_OEM_MINUS, Qt::Key_Underscore, false, true, nullptr},
        {VK_OEM_PERIOD, Qt::Key_Period, false, false, "."},
        {VK_OEM_PERIOD, Qt::Key_Greater, false, true, nullptr},
        {VK_OEM_2, Qt::Key_Slash, false, false, "/"},
        {VK_OEM_2, Qt::Key_Question, false, true, nullptr},
        {VK_OEM_3, Qt::Key_QuoteLeft, false, false, "`"},
        {VK_OEM_3, Qt::Key_AsciiTilde, false, true, nullptr},
        {VK_OEM_4, Qt::Key_BracketLeft, false, false, "["},
        {VK_OEM_4, Qt::Key_BraceLeft, false, true, nullptr},
        {VK_OEM_5, Qt::Key_Backslash, false, false, "\\"},
        {VK_OEM_5, Qt::Key_Bar, false, true, nullptr},
        {VK_OEM_6, Qt::Key_BracketRight, false, false, "]"},
        {VK_OEM_6, Qt::Key_BraceRight, false, true, nullptr},
        {VK_OEM_7, Qt::Key_Apostrophe, false, false, "'"},
        {VK_OEM_7, Qt::Key_QuoteDbl, false, true, nullptr},
        // The shifted digits of a US keyboard.
        {VK_0 + 1, Qt::Key_Exclam, false, true, nullptr},
        {VK_0 + 2, Qt::Key_At, false, true, nullptr},
        {VK_0 + 3, Qt::Key_NumberSign, false, true, nullptr},
        {VK_0 + 4, Qt::Key_Dollar, false, true, nullptr},
        {VK_0 + 5, Qt::Key_Percent, false, true, nullptr},
        {VK_0 + 6, Qt::Key_AsciiCircum, false, true, nullptr},
        {VK_0 + 7, Qt::Key_Ampersand, false, true, nullptr},
        {VK_0 + 8, Qt::Key_Asterisk, false, true, nullptr},
        {VK_0 + 9, Qt::Key_ParenLeft, false, true, nullptr},
        {VK_0 + 0, Qt::Key_ParenRight, false, true, nullptr},
    };
    // Each digit gets a main row and a keypad row with the same Qt key, told apart only by the
    // keypad flag: Key_3 maps to 0x33 without Qt::KeypadModifier and to VK_NUMPAD0 + 3, 0x63, with
    // it.
    for (quint32 i = 0; i <= 9; ++i) {
        table.push_back({VK_0 + i, Qt::Key_0 + int(i), false, false, nullptr});
        table.push_back({VK_NUMPAD0 + i, Qt::Key_0 + int(i), true, false, nullptr});
    }
    // Qt's letter and F-key values run in order, as the codes do, so one offset serves both: i = 4
    // pairs 0x45 with Key_E, and the F-key loop's i = 23 pairs VK_F24, 0x87, with Key_F24.
    for (quint32 i = 0; i < 26; ++i)
        table.push_back({VK_A + i, Qt::Key_A + int(i), false, false, nullptr});
    for (quint32 i = 0; i < 24; ++i)
        table.push_back({VK_F1 + i, Qt::Key_F1 + int(i), false, false, nullptr});
    return table;
}

const std::vector<Entry>& Table()
{
    // A function-local static is initialised once, on the first call from any of the functions,
    // and C++ makes that initialisation thread-safe; the vector is never changed afterwards.
    static const std::vector<Entry> table = BuildTable();
    return table;
}

} // namespace

quint32 VirtualKeyFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Without this, 0 would match the VK_SEPARATOR row, whose Qt key is 0 and keypad flag false,
    // and return its code.
    if (qtKey == 0)
        return 0;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const Entry* mainKey = nullptr;
    for (const Entry& entry : Table()) {
        if (entry.qtKey != qtKey)
            continue;
        // A row whose keypad flag matches wins at once, alias or not: Key_Plus gives VK_ADD with
        // the modifier and VK_OEM_PLUS through its alias row without it, and Key_Asterisk without
        // it gives 0x38 through the shifted-digit row.
        if (entry.keypad == keypad)
            return entry.vk;
        // Only a main-keyboard row is kept as fallback, the first one seen, so a key reported
        // without the modifier never maps to a keypad code.
        if (!entry.keypad && !mainKey)
            mainKey = &entry;
    }
    // Keypad keys without a keypad code of their own (Home, arrows, Enter) are the main keys.
    return mainKey ? mainKey->vk : 0;
}

QtKeyCode QtKeyFromVirtualKey(quint32 virtualKey)
{
    // VK_TAB gives Key_Tab rather than its Backtab alias, VK_NUMPAD3 gives {Key_3, true}, and
    // VK_SEPARATOR or an unknown code gives the default {0, false}.
    for (const Entry& entry : Table())
        if (entry.vk == virtualKey && !entry.alias && entry.qtKey != 0)
            return {entry.qtKey, entry.keypad};
    return {};
}

QString VirtualKeyName(quint32 virtualKey)
{
    // Digit and letter codes equal their ASCII characters, so the code itself is the text: 0x41
    // gives "A".
    if ((virtualKey >= VK_0 && virtualKey <= VK_9) || (virtualKey >= VK_A && virtualKey <= VK_Z))
        return QString(QChar(char16_t(virtualKey)));
    // 0x74 is VK_F1 + 4 and gives "F5".
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return QStringLiteral("F%1").arg(virtualKey - VK_F1 + 1);
    // 0x63 gives "Num 3".
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return QStringLiteral("Num %1").arg(virtualKey - VK_NUMPAD0);
    // Only named rows count, so aliases are passed over and VK_TAB gives "Tab".
    for (const Entry& entry : Table())
        if (entry.vk == virtualKey && entry.name)
            return QString::fromLatin1(entry.name);
    return {};
}
