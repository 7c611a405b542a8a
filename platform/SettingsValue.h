#pragma once
// One typed value of the settings store: a 32-bit number, a run of bytes or a text.
//
// A run of bytes read from a settings file may be kept as the file wrote it (its hex digits, a view
// of the file's bytes) until its bytes are first asked for, so that a start reads a table of a
// hundred thousand records without making each one's bytes; a copy made before then decodes its
// own, and the one it was copied from stays as it was. (So one value is not read from two threads
// at once; the store reads its own under its lock.)
#include <QByteArray>
#include <QByteArrayView>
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
    // Binary, from its items as the file's writer makes them: two lower-case hex digits each,
    // separated by commas ("01,ff,7f"; IsWrittenHex). digits is a view of owner's bytes, which the
    // value holds until it decodes them.
    static CSettingsValue WrittenHex(const QByteArray& owner, QByteArrayView digits);
    static bool IsWrittenHex(QByteArrayView digits);
    // The items of a binary value still kept as read: null when its bytes are decoded (or it is
    // not binary).
    const QByteArrayView* KeptHex() const { return m_pending ? &m_digits : nullptr; }

    SettingsType Type() const { return m_type; }
    // Each accessor answers for its own type only: 0 or empty for the others.
    quint32 ToNumber() const { return m_number; }
    const QByteArray& ToBinary() const
    {
        if (m_pending)
            Decode();
        return m_binary;
    }
    const QString& ToString() const { return m_string; }

    // The bytes a registry query of this value would return, for readers that take a value without
    // checking its type: a number as 4 little-endian bytes, binary as it is, a string as UTF-16LE with
    // a terminating zero character.
    QByteArray RawBytes() const;

    // By type and content, whether the bytes are decoded yet or not.
    bool operator==(const CSettingsValue& other) const;

private:
    void Decode() const;

    SettingsType m_type = SettingsType::Number;
    quint32 m_number = 0;
    // While m_pending: m_binary holds the bytes m_digits is a view of.
    mutable QByteArray m_binary;
    mutable QByteArrayView m_digits;
    mutable bool m_pending = false;
    QString m_string;
};
