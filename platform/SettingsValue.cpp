#include "platform/SettingsValue.h"

#include <QtEndian>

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

QByteArray CSettingsValue::RawBytes() const
{
    switch (m_type) {
    case SettingsType::Number: {
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(m_number, bytes.data());
        return bytes;
    }
    case SettingsType::Binary:
        return m_binary;
    case SettingsType::String: {
        QByteArray bytes((m_string.size() + 1) * 2, '\0');
        for (qsizetype i = 0; i < m_string.size(); ++i)
            qToLittleEndian<quint16>(m_string.at(i).unicode(), bytes.data() + 2 * i);
        return bytes;
    }
    }
    return {};
}
