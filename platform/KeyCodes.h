#pragma once
// The key numbers stored in shortcut tables are the original platform's virtual-key codes. They stay
// as they are in every file and setting; this table maps Qt keys to them and back.
#include <QString>
#include <Qt>
#include <QtGlobal>

namespace VirtualKey {
inline constexpr quint32 VK_BACK = 0x08;
inline constexpr quint32 VK_TAB = 0x09;
inline constexpr quint32 VK_CLEAR = 0x0C;
inline constexpr quint32 VK_RETURN = 0x0D;
inline constexpr quint32 VK_SHIFT = 0x10;
inline constexpr quint32 VK_CONTROL = 0x11;
inline constexpr quint32 VK_MENU = 0x12; // Alt
inline constexpr quint32 VK_PAUSE = 0x13;
inline constexpr quint32 VK_CAPITAL = 0x14;
inline constexpr quint32 VK_ESCAPE = 0x1B;
inline constexpr quint32 VK_SPACE = 0x20;
inline constexpr quint32 VK_PRIOR = 0x21; // Page Up
inline constexpr quint32 VK_NEXT = 0x22;  // Page Down
inline constexpr quint32 VK_END = 0x23;
inline constexpr quint32 VK_HOME = 0x24;
inline constexpr quint32 VK_LEFT = 0x25;
inline constexpr quint32 VK_UP = 0x26;
inline constexpr quint32 VK_RIGHT = 0x27;
inline constexpr quint32 VK_DOWN = 0x28;
inline constexpr quint32 VK_SELECT = 0x29;
inline constexpr quint32 VK_PRINT = 0x2A;
inline constexpr quint32 VK_EXECUTE = 0x2B;
inline constexpr quint32 VK_SNAPSHOT = 0x2C; // Print Screen
inline constexpr quint32 VK_INSERT = 0x2D;
inline constexpr quint32 VK_DELETE = 0x2E;
inline constexpr quint32 VK_HELP = 0x2F;
inline constexpr quint32 VK_0 = 0x30; // '0' to '9' are 0x30 to 0x39
inline constexpr quint32 VK_9 = 0x39;
inline constexpr quint32 VK_A = 0x41; // 'A' to 'Z' are 0x41 to 0x5A
inline constexpr quint32 VK_Z = 0x5A;
inline constexpr quint32 VK_LWIN = 0x5B;
inline constexpr quint32 VK_RWIN = 0x5C;
inline constexpr quint32 VK_APPS = 0x5D;
inline constexpr quint32 VK_SLEEP = 0x5F;
inline constexpr quint32 VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 0x69
inline constexpr quint32 VK_NUMPAD9 = 0x69;
inline constexpr quint32 VK_MULTIPLY = 0x6A;
inline constexpr quint32 VK_ADD = 0x6B;
inline constexpr quint32 VK_SEPARATOR = 0x6C;
inline constexpr quint32 VK_SUBTRACT = 0x6D;
inline constexpr quint32 VK_DECIMAL = 0x6E;
inline constexpr quint32 VK_DIVIDE = 0x6F;
inline constexpr quint32 VK_F1 = 0x70; // to VK_F24 0x87
inline constexpr quint32 VK_F12 = 0x7B;
inline constexpr quint32 VK_F24 = 0x87;
inline constexpr quint32 VK_NUMLOCK = 0x90;
inline constexpr quint32 VK_SCROLL = 0x91;
inline constexpr quint32 VK_VOLUME_MUTE = 0xAD;
inline constexpr quint32 VK_VOLUME_DOWN = 0xAE;
inline constexpr quint32 VK_VOLUME_UP = 0xAF;
inline constexpr quint32 VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr quint32 VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr quint32 VK_MEDIA_STOP = 0xB2;
inline constexpr quint32 VK_MEDIA_PLAY_PAUSE = 0xB3;
inline constexpr quint32 VK_OEM_1 = 0xBA;      // ';:'
inline constexpr quint32 VK_OEM_PLUS = 0xBB;   // '=+'
inline constexpr quint32 VK_OEM_COMMA = 0xBC;  // ',<'
inline constexpr quint32 VK_OEM_MINUS = 0xBD;  // '-_'
inline constexpr quint32 VK_OEM_PERIOD = 0xBE; // '.>'
inline constexpr quint32 VK_OEM_2 = 0xBF;      // '/?'
inline constexpr quint32 VK_OEM_3 = 0xC0;      // '`~'
inline constexpr quint32 VK_OEM_4 = 0xDB;      // '[{'
inline constexpr quint32 VK_OEM_5 = 0xDC;      // '\|'
inline constexpr quint32 VK_OEM_6 = 0xDD;      // ']}'
inline constexpr quint32 VK_OEM_7 = 0xDE;      // ''"'
} // namespace VirtualKey

// A Qt key as a key event reports it; keypad is set for the numeric keypad's digits and operators.
struct QtKeyCode
{
    int key = 0; // a Qt::Key, 0 for none
    bool keypad = false;
};

// The virtual-key code of a Qt key event's key (Qt::KeypadModifier in modifiers tells the numeric
// keypad's digits and operators from the main keyboard's); 0 for a key without one. The symbols of a
// US keyboard's shifted keys map to their key ('!' to '1', '?' to VK_OEM_2).
quint32 VirtualKeyFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a virtual-key code; key 0 for a code without one.
QtKeyCode QtKeyFromVirtualKey(quint32 virtualKey);
// A short name of a virtual key for key texts: "A", "5", "F5", "Del", "Num 0", "Num (+)", "Page Up";
// empty for a code without one.
QString VirtualKeyName(quint32 virtualKey);
