/*
 * Checks the two-way mapping between Qt key codes and the stored key numbers, and the names shown
 * for those numbers. The forward map takes a Qt key with its modifiers, and only the keypad
 * modifier changes the number it gives. The reverse map gives a Qt key with a keypad flag, so a
 * round trip can rebuild that modifier. Unmapped input gives 0 both ways, and a number without a
 * name gives an empty name.
 */
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace {

using namespace VirtualKey;

TEST(KeyCodesTest, EveryMappedCodeComesBackFromItsQtKey)
{
    int mapped = 0;
    // Walks every number a byte can hold. A reverse result with key 0 means the number has no Qt
    // key, so only mapped numbers are counted and round-tripped.
    for (quint32 vk = 0; vk <= 0xFF; ++vk) {
        const QtKeyCode qt = QtKeyFromVirtualKey(vk);
        if (qt.key == 0)
            continue;
        ++mapped;
        // The keypad flag is turned back into Qt::KeypadModifier. This lets a numeric-pad digit
        // and a top-row digit, which share one Qt key, each come back to its own number.
        EXPECT_EQ(VirtualKeyFromQtKey(qt.key, qt.keypad ? Qt::KeypadModifier : Qt::NoModifier), vk) << std::hex << vk;
        EXPECT_FALSE(VirtualKeyName(vk).isEmpty()) << std::hex << vk;
    }
    // Letters, both rows of digits, F1 to F24 and the named keys.
    EXPECT_GT(mapped, 26 + 20 + 24 + 40);
}

TEST(KeyCodesTest, QtKeysMapToTheStoredNumbers)
{
    // Shift and Control leave the number alone: Key_Z with both still gives 0x5A. The keypad
    // modifier does change it: Key_5 gives 0x35 plain and VK_NUMPAD0 + 5 on the keypad. A shifted
    // symbol maps to the number of the key that types it, as in Key_Exclam to 0x31. Keys without a
    // number, and 0, give 0.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 vk;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0x41},
        {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, 0x5A},
        {Qt::Key_5, Qt::NoModifier, 0x35},
        {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD0 + 5},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
        {Qt::Key_Asterisk, Qt::KeypadModifier, VK_MULTIPLY},
        {Qt::Key_Slash, Qt::KeypadModifier, VK_DIVIDE},
        {Qt::Key_Period, Qt::KeypadModifier, VK_DECIMAL},
        {Qt::Key_Comma, Qt::KeypadModifier, VK_DECIMAL},
        {Qt::Key_Plus, Qt::NoModifier, VK_OEM_PLUS},
        {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
        {Qt::Key_Asterisk, Qt::ShiftModifier, 0x38},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
        {Qt::Key_Question, Qt::ShiftModifier, VK_OEM_2},
        {Qt::Key_Home, Qt::KeypadModifier, VK_HOME},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_Space, Qt::NoModifier, 0x20},
        {Qt::Key_PageUp, Qt::NoModifier, 0x21},
        {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_Insert, Qt::NoModifier, 0x2D},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E},
        {Qt::Key_F1, Qt::NoModifier, 0x70},
        {Qt::Key_F24, Qt::NoModifier, 0x87},
        {Qt::Key_Semicolon, Qt::NoModifier, 0xBA},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 0xC0},
        {Qt::Key_BracketLeft, Qt::NoModifier, 0xDB},
        {Qt::Key_Backslash, Qt::NoModifier, 0xDC},
        {Qt::Key_Apostrophe, Qt::NoModifier, 0xDE},
        {Qt::Key_Launch0, Qt::NoModifier, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0},
        {0, Qt::NoModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromQtKey(c.key, c.modifiers), c.vk) << std::hex << c.key;
}

TEST(KeyCodesTest, StoredNumbersMapBackToTheirQtKey)
{
    // This is the reverse of the keypad case: both digit numbers give Key_7, told apart only by
    // the keypad flag.
    EXPECT_EQ(QtKeyFromVirtualKey(VK_NUMPAD0 + 7).key, Qt::Key_7);
    EXPECT_TRUE(QtKeyFromVirtualKey(VK_NUMPAD0 + 7).keypad);
    EXPECT_EQ(QtKeyFromVirtualKey(0x37).key, Qt::Key_7);
    EXPECT_FALSE(QtKeyFromVirtualKey(0x37).keypad);
    EXPECT_EQ(QtKeyFromVirtualKey(VK_RETURN).key, Qt::Key_Return);
    // Key_Plus and Key_Equal both map forward to VK_OEM_PLUS, and the reverse picks Key_Equal, so
    // the round trip above holds for Key_Equal.
    EXPECT_EQ(QtKeyFromVirtualKey(VK_OEM_PLUS).key, Qt::Key_Equal);
    EXPECT_EQ(QtKeyFromVirtualKey(0).key, 0);
    // VK_SEPARATOR has a name (see KeyNames) but no Qt key. 0xFFFF lies past the byte range the
    // first test walks.
    EXPECT_EQ(QtKeyFromVirtualKey(VK_SEPARATOR).key, 0);
    EXPECT_EQ(QtKeyFromVirtualKey(0xFFFF).key, 0);
}

TEST(KeyCodesTest, KeyNames)
{
    const struct
    {
        // Keypad numbers are named with a "Num" prefix. The number 0, an unnamed number (0x07) and
        // one past the byte range (0x100) each give an empty name.
        quint32 vk;
        const char* name;
    } cases[] = {
        {0x41, "A"}, {0x35, "5"}, {VK_NUMPAD0 + 5, "Num 5"}, {0x74, "F5"}, {VK_F24, "F24"},
        {VK_DELETE, "Del"}, {VK_INSERT, "Ins"}, {VK_ADD, "Num (+)"}, {VK_SEPARATOR, "Num Separator Key"},
        {VK_LEFT, "Left Arrow"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Escape"}, {VK_PRIOR, "Page Up"},
        {VK_OEM_1, ";"}, {0, ""}, {0x07, ""}, {0x100, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyName(c.vk), QString::fromLatin1(c.name)) << std::hex << c.vk;
}

} // namespace
