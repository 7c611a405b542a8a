#include "platform/SettingsValue.h"

#include <QtEndian>

#include <utility>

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
    value.m_type = SettingsType::String;
    value.m_string = text;
    return value;
}

namespace {

int LowerHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte of the item at digits[3 * i].
unsigned char ItemByte(QByteArrayView digits, qsizetype i)
{
    return static_cast<unsigned char>(LowerHexDigit(digits.at(3 * i)) * 16 + LowerHexDigit(digits.at(3 * i + 1)));
}

qsizetype ItemCount(QByteArrayView digits) { return digits.isEmpty() ? 0 : (digits.size() + 1) / 3; }

} // namespace

bool CSettingsValue::IsWrittenHex(QByteArrayView digits)
{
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
    value.m_binary = owner;
    value.m_digits = digits;
    value.m_pending = true;
    return value;
}

void CSettingsValue::Decode() const
{
    const qsizetype count = ItemCount(m_digits);
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = char(ItemByte(m_digits, i));
    m_binary = std::move(bytes);
    m_digits = {};
    m_pending = false;
}

bool CSettingsValue::operator==(const CSettingsValue& other) const
{
    if (m_type != other.m_type || m_number != other.m_number || m_string != other.m_string)
        return false;
    if (m_pending && other.m_pending && m_digits == other.m_digits)
        return true;
    // Kept digits are compared with decoded bytes where they are, without decoding them.
    const CSettingsValue* kept = m_pending ? this : other.m_pending ? &other : nullptr;
    if (!kept)
        return m_binary == other.m_binary;
    const CSettingsValue& decoded = kept == this ? other : *this;
    const QByteArray& bytes = decoded.ToBinary();
    if (ItemCount(kept->m_digits) != bytes.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (ItemByte(kept->m_digits, i) != static_cast<unsigned char>(bytes.at(i)))
            return false;
    return true;
}

QByteArray CSettingsValue::RawBytes() const
{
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
