#pragma once
// One open key of the settings store with typed reads and writes: numbers as number values,
// everything else as binary values holding an object's own serialization (no class name, no
// version in front).
//
//   CRegistryKey key;
//   if (key.Create(SettingsSectionPath(kDocumentSection)))
//       key.WriteDouble("Time Mark", 1250.0);
//
// Binary forms: a double is its 8 bytes; a string list is a count (uint16, or 0xFFFF and a uint32)
// and the counted strings; a number list is such a count and 4 bytes per number; a point or size is
// a number list of exactly two entries (10 bytes).
//
// Reading is strict, so that a damaged store can only ever give "not stored": a value is read only
// when it has its form's type (number or binary) and exactly the bytes its form makes; a list is read
// whole, whatever its size, and its count is checked against the bytes before anything is made from
// it; a double must be finite. Nothing that fails is half-read into the out value.
#include "platform/ArchiveException.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "platform/SettingsKey.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class CRegistryKey
{
public:
    // Holds the current user's root of the store (the process-wide store when none is given).
    explicit CRegistryKey(std::shared_ptr<CSettingsStore> store = nullptr);
    ~CRegistryKey(); // closes the held key
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens subKey below the held key; on success it becomes the held key. Section loaders use it to
    // learn whether a section exists.
    bool OpenSubKey(const QString& subKey);
    // Creates subKey below parent (or opens it when it exists) and holds it.
    bool Create(const CSettingsKey& parent, const QString& subKey);
    // Opens an existing subKey below parent and holds it.
    bool Open(const CSettingsKey& parent, const QString& subKey);
    // The same below the current user's root.
    bool Create(const QString& subKey) { return Create(m_root, subKey); }
    bool Open(const QString& subKey) { return Open(m_root, subKey); }
    // Closes and forgets the held key: the result of writing the store when this was its last open
    // key, Ok when there was nothing to write or no key held.
    SettingsResult Close();

    bool IsOpen() const { return m_key.IsOpen(); }
    const CSettingsKey& Root() const { return m_root; }
    const CSettingsKey& Key() const { return m_key; }

    bool ValueExists(const QString& name) const;

    // ---- writes: false when the store refuses
    bool WriteDWORD(const QString& name, quint32 value);
    bool WriteStringArray(const QString& name, const QStringList& strings);
    bool WriteDWordArray(const QString& name, const std::vector<quint32>& numbers);
    bool WritePoint(const QString& name, qint32 x, qint32 y);
    bool WriteSize(const QString& name, qint32 cx, qint32 cy);
    bool WriteDouble(const QString& name, double value); // through a CDoubleEnvelope
    bool WriteBinary(const QString& name, const QByteArray& bytes);
    bool WriteString(const QString& name, const QString& text); // a text value
    bool DeleteValue(const QString& name);
    // Any object with Serialize(CArchiveWriter&) const.
    template <class T>
    bool WriteObject(const QString& name, const T& object)
    {
        CArchiveWriter archive;
        object.Serialize(archive);
        return WriteBinary(name, archive.Buffer());
    }

    // ---- reads: false when the value is missing or not in its form; out values change only on true
    bool ReadDWORD(const QString& name, quint32& value) const;
    // The value, or the default when it cannot be read.
    void ReadDWORDDefault(const QString& name, quint32& value, quint32 defaultValue) const;
    bool ReadDouble(const QString& name, double& value) const;
    void ReadDoubleDefault(const QString& name, double& value, double defaultValue) const;
    bool ReadStringArray(const QString& name, QStringList& strings) const;
    bool ReadDWordArray(const QString& name, std::vector<quint32>& numbers) const;
    bool ReadPoint(const QString& name, QPoint& point) const;
    bool ReadSize(const QString& name, QSize& size) const;
    bool ReadString(const QString& name, QString& text) const;
    // The bytes of a binary value.
    bool ReadBinary(const QString& name, QByteArray& bytes) const;
    // The binary value handed to load. False when it is missing or not binary, when load returns
    // false or throws CArchiveException (it ran out of bytes or met a bad count).
    bool ReadRecord(const QString& name, const std::function<bool(CArchiveReader&)>& load) const;
    // Any object with Serialize(CArchiveReader&) that returns bool (false: refused) or returns
    // nothing and throws CArchiveException. Bytes after the object's own are left unread. Whether a
    // refused object is unchanged is the object's own rule (the envelopes and tracks keep theirs).
    template <class T>
    bool ReadObject(const QString& name, T& object) const
    {
        return ReadRecord(name, [&object](CArchiveReader& archive) {
            if constexpr (std::is_same_v<decltype(object.Serialize(archive)), bool>) {
                return object.Serialize(archive);
            } else {
                object.Serialize(archive);
                return true;
            }
        });
    }

private:
    bool Query(const QString& name, SettingsType type, CSettingsValue& value) const;
    bool ReadPair(const QString& name, qint32& first, qint32& second) const;

    CSettingsKey m_root;
    CSettingsKey m_key;
};
