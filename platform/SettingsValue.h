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

#include <optional>

enum class SettingsType
{
    Number, // 32-bit unsigned, the registry's DWORD
    Binary, // bytes, usually an object's own serialization
    String, // text
};

class CSettingsValue
{
public:
    CSettingsValue() noexcept : m_binary() {} // the number 0
    CSettingsValue(const CSettingsValue& other) noexcept;
    CSettingsValue(CSettingsValue&& other) noexcept;
    CSettingsValue& operator=(const CSettingsValue& other) noexcept;
    CSettingsValue& operator=(CSettingsValue&& other) noexcept;
    ~CSettingsValue();

    static CSettingsValue Number(quint32 number);
    static CSettingsValue Binary(const QByteArray& bytes);
    static CSettingsValue String(const QString& text);
    // Binary, from its items as the file's writer makes them: two lower-case hex digits each,
    // separated by commas ("01,ff,7f"; IsWrittenHex). digits is a view of owner's bytes, which the
    // value holds until it decodes them.
    static CSettingsValue WrittenHex(const QByteArray& owner, QByteArrayView digits);
    static bool IsWrittenHex(QByteArrayView digits);
    // The items of a binary value still kept as read: none when its bytes are decoded (or it is
    // not binary).
    std::optional<QByteArrayView> KeptHex() const
    {
        if (!Pending())
            return std::nullopt;
        return QByteArrayView(m_binary.constData() + m_digitsAt, m_digitsSize);
    }

    SettingsType Type() const { return m_type; }
    // Each accessor answers for its own type only: 0 or empty for the others.
    quint32 ToNumber() const { return m_number; }
    const QByteArray& ToBinary() const;
    // How many bytes ToBinary gives, and a copy of them into out, without keeping them decoded: a
    // reader of a hundred thousand small records makes none of its own.
    qsizetype BinarySize() const;
    void CopyBinaryTo(char* out) const;
    const QString& ToString() const;

    // The bytes a registry query of this value would return, for readers that take a value without
    // checking its type: a number as 4 little-endian bytes, binary as it is, a string as UTF-16LE with
    // a terminating zero character.
    QByteArray RawBytes() const;

    // By type and content, whether the bytes are decoded yet or not.
    bool operator==(const CSettingsValue& other) const;

private:
    bool Pending() const { return m_digitsAt >= 0; }
    void Decode() const;

    // A store holds hundreds of thousands of values: one is 40 bytes, its bytes or its text in one
    // place (m_string while m_type is String, m_binary otherwise).
    SettingsType m_type = SettingsType::Number;
    quint32 m_number = 0;
    // While the digits are kept (m_digitsAt >= 0): where they start in m_binary, which then holds
    // the bytes read (a settings file is far smaller than 2 GB), and how many there are.
    mutable qint32 m_digitsAt = -1;
    mutable quint32 m_digitsSize = 0;
    union {
        mutable QByteArray m_binary;
        QString m_string;
    };
};
