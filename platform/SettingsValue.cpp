/*
 * Implements the store's value: a number, a string or bytes, where the QString and the QByteArray
 * share storage and the constructors, assignments and destructor build or destroy whichever m_type
 * says is live. A binary value read from a file can stay pending, as the file's lowercase hex
 * items ("01,ff"). It is then held as m_binary sharing the file's bytes, with m_digitsAt and
 * m_digitsSize locating the digits. BinarySize, CopyBinaryTo and operator== work on those digits
 * directly, and ToBinary decodes them once, through Decode, into m_binary.
 */
#include "platform/SettingsValue.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <utility>

// Every type but String keeps a QByteArray live, so Number values carry one too; the type alone
// picks which member to copy.
CSettingsValue::CSettingsValue(const CSettingsValue& other) noexcept
    : m_type(other.m_type), m_number(other.m_number), m_digitsAt(other.m_digitsAt), m_digitsSize(other.m_digitsSize)
{
    if (m_type == SettingsType::String)
        new (&m_string) QString(other.m_string);
    else
        new (&m_binary) QByteArray(other.m_binary);
}

CSettingsValue::CSettingsValue(CSettingsValue&& other) noexcept
    : m_type(other.m_type), m_number(other.m_number), m_digitsAt(other.m_digitsAt), m_digitsSize(other.m_digitsSize)
{
    if (m_type == SettingsType::String)
        new (&m_string) QString(std::move(other.m_string));
    else
        new (&m_binary) QByteArray(std::move(other.m_binary));
    // Without this, the moved-from value would still read as pending and look for digits in its
    // now empty m_binary.
    other.m_digitsAt = -1; // its bytes went with the digits
}

CSettingsValue& CSettingsValue::operator=(const CSettingsValue& other) noexcept
{
    if (this != &other) {
        // Copying first and then moving lets the move assignment destroy and rebuild this value
        // even when the live member changes between string and bytes.
        CSettingsValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CSettingsValue& CSettingsValue::operator=(CSettingsValue&& other) noexcept
{
    if (this != &other) {
        // Destroying the whole value first ends whichever member was live, so the rebuild may make
        // the other one.
        this->~CSettingsValue();
        new (this) CSettingsValue(std::move(other));
    }
    return *this;
}

CSettingsValue::~CSettingsValue()
{
    if (m_type == SettingsType::String)
        m_string.~QString();
    else
        m_binary.~QByteArray();
}

const QByteArray& CSettingsValue::ToBinary() const
{
    static const QByteArray none;
    if (m_type != SettingsType::Binary)
        return none;
    // Decodes only on the first ask; after that the bytes stay in m_binary and the digits are
    // dropped.
    if (Pending())
        Decode();
    return m_binary;
}

const QString& CSettingsValue::ToString() const
{
    static const QString none;
    return m_type == SettingsType::String ? m_string : none;
}

CSettingsValue CSettingsValue::Number(quint32 number)
{
    CSettingsValue value;
    value.m_type = SettingsType::Number;
    value.m_number = number;
    return value;
}

CSettingsValue CSettingsValue::Binary(const QByteArray& bytes)
{
    CSettingsValue value;
    value.m_type = SettingsType::Binary;
    value.m_binary = bytes;
    return value;
}

CSettingsValue CSettingsValue::String(const QString& text)
{
    CSettingsValue value;
    // A value starts with its QByteArray live, so that member is destroyed before a QString is
    // built in the same storage.
    value.m_binary.~QByteArray();
    new (&value.m_string) QString(text);
    value.m_type = SettingsType::String;
    return value;
}

namespace {

// A table: a value of megabytes is decoded a digit at a time.
constexpr auto kLowerHexDigits = [] {
    // Only the writer's lowercase digits map; any other byte, 'A' included, gives -1.
    std::array<signed char, 256> digits {};
    digits.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        digits[std::size_t(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        digits[std::size_t(c)] = static_cast<signed char>(c - 'a' + 10);
    return digits;
}();

int LowerHexDigit(char c) { return kLowerHexDigits[static_cast<unsigned char>(c)]; }

// The byte of the item at digits[3 * i].
unsigned char ItemByte(QByteArrayView digits, qsizetype i)
{
    return static_cast<unsigned char>(LowerHexDigit(digits.at(3 * i)) * 16 + LowerHexDigit(digits.at(3 * i + 1)));
}

// n items take 3n-1 characters ("xx" joined by commas), so "01,ff" of 5 characters gives (5+1)/3 =
// 2 items.
qsizetype ItemCount(QByteArrayView digits) { return digits.isEmpty() ? 0 : (digits.size() + 1) / 3; }

// The bytes of the items into out, ItemCount(digits) of them.
void DecodeItemsInto(QByteArrayView digits, char* out)
{
    for (qsizetype i = 0, count = ItemCount(digits); i < count; ++i)
        out[i] = char(ItemByte(digits, i));
}

QByteArray DecodeItems(QByteArrayView digits)
{
    QByteArray bytes(ItemCount(digits), Qt::Uninitialized);
    DecodeItemsInto(digits, bytes.data());
    return bytes;
}

} // namespace

bool CSettingsValue::IsWrittenHex(QByteArrayView digits)
{
    // Lengths must be 0 or 3n-1, that is 2 modulo 3; every third character must be a comma and the
    // rest lowercase hex.
    if (!digits.isEmpty() && digits.size() % 3 != 2)
        return false;
    for (qsizetype i = 0; i < digits.size(); ++i)
        if (i % 3 == 2 ? digits.at(i) != ',' : LowerHexDigit(digits.at(i)) < 0)
            return false;
    return true;
}

CSettingsValue CSettingsValue::WrittenHex(const QByteArray& owner, QByteArrayView digits)
{
    Q_ASSERT(IsWrittenHex(digits));
    CSettingsValue value;
    value.m_type = SettingsType::Binary;
    if (digits.isEmpty())
        return value;
    // The offset is kept as a qint32, so an owner larger than that type can index is decoded now
    // instead.
    const qsizetype at = digits.data() - owner.constData();
    Q_ASSERT(at >= 0 && at + digits.size() <= owner.size());
    if (owner.size() > std::numeric_limits<qint32>::max()) { // beyond any settings file: decoded at once
        value.m_binary = DecodeItems(digits);
        return value;
    }
    value.m_binary = owner;
    value.m_digitsAt = qint32(at);
    value.m_digitsSize = quint32(digits.size());
    return value;
}

qsizetype CSettingsValue::BinarySize() const
{
    if (m_type != SettingsType::Binary)
        return 0;
    // Counts the items from the digits without decoding them.
    return Pending() ? ItemCount(*KeptHex()) : m_binary.size();
}

void CSettingsValue::CopyBinaryTo(char* out) const
{
    if (m_type != SettingsType::Binary)
        return;
    if (!Pending()) {
        std::copy(m_binary.cbegin(), m_binary.cend(), out);
        return;
    }
    // out must have room for BinarySize() bytes.
    DecodeItemsInto(*KeptHex(), out);
}

void CSettingsValue::Decode() const
{
    m_binary = DecodeItems(*KeptHex());
    m_digitsAt = -1;
    m_digitsSize = 0;
}

bool CSettingsValue::operator==(const CSettingsValue& other) const
{
    if (m_type != other.m_type || m_number != other.m_number)
        return false;
    if (m_type == SettingsType::String)
        return m_string == other.m_string;
    if (m_type == SettingsType::Number)
        return true;
    // Equal digit text means equal bytes at once; otherwise the other value is decoded and its
    // bytes are checked item by item against these digits.
    if (Pending() && other.Pending() && *KeptHex() == *other.KeptHex())
        return true;
    // Kept digits are compared with decoded bytes where they are, without decoding them.
    const CSettingsValue* kept = Pending() ? this : other.Pending() ? &other : nullptr;
    if (!kept)
        return m_binary == other.m_binary;
    const CSettingsValue& decoded = kept == this ? other : *this;
    const QByteArray& bytes = decoded.ToBinary();
    const QByteArrayView digits = *kept->KeptHex();
    // For example, "01,ff" against the bytes 01 ff: both counts are 2, and items 0 and 1 give 0x01
    // and 0xff.
    if (ItemCount(digits) != bytes.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (ItemByte(digits, i) != static_cast<unsigned char>(bytes.at(i)))
            return false;
    return true;
}

QByteArray CSettingsValue::RawBytes() const
{
    // The registry's raw forms: a number as four little-endian bytes (10 gives 0a 00 00 00), and a
    // string as UTF-16LE with a two-byte terminating zero ("ab" gives 6 bytes).
    switch (m_type) {
    case SettingsType::Number: {
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(m_number, bytes.data());
        return bytes;
    }
    case SettingsType::Binary:
        return ToBinary();
    case SettingsType::String: {
        QByteArray bytes((m_string.size() + 1) * 2, '\0');
        for (qsizetype i = 0; i < m_string.size(); ++i)
            qToLittleEndian<quint16>(m_string.at(i).unicode(), bytes.data() + 2 * i);
        return bytes;
    }
    }
    return {};
}
static_assert(sizeof(CSettingsValue) == 40, "a value of the store stays small");
