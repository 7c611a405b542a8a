#pragma once
// One typed value of the settings store: a 32-bit number, a run of bytes or a text.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

enum class SettingsType
{
    Number, // 32-bit unsigned, the registry's DWORD
    Binary, // bytes, usually an object's own serialization
    String, // text
};

class CSettingsValue
{
public:
    CSettingsValue() = default; // the number 0

    static CSettingsValue Number(quint32 number);
    static CSettingsValue Binary(const QByteArray& bytes);
    static CSettingsValue String(const QString& text);

    SettingsType Type() const { return m_type; }
    // Each accessor answers for its own type only: 0 or empty for the others.
    quint32 ToNumber() const { return m_number; }
    const QByteArray& ToBinary() const { return m_binary; }
    const QString& ToString() const { return m_string; }

    // The bytes a registry query of this value would return, for readers that take a value without
    // checking its type: a number as 4 little-endian bytes, binary as it is, a string as UTF-16LE with
    // a terminating zero character.
    QByteArray RawBytes() const;

    bool operator==(const CSettingsValue& other) const = default;

private:
    SettingsType m_type = SettingsType::Number;
    quint32 m_number = 0;
    QByteArray m_binary;
    QString m_string;
};
