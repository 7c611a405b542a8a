/*
 * Maps CRegistryKey's typed reads and writes onto CSettingsKey values. Writes build their bytes
 * with CArchiveWriter and store them as number, string or binary values. Every read first passes
 * through Query, which needs both a successful query and the expected type. Lists are parsed into
 * a local container and moved into the caller's only once every byte has been used, so a failed
 * parse leaves the out value as it was. ReadRecord hands the loader a CArchiveReader over the
 * whole binary value and turns CArchiveException into false.
 */
#include "model/settings/RegistryKey.h"

#include "model/settings/DoubleEnvelope.h"

#include <cmath>

namespace {

// A null store means the process-wide one, so a default-made key and one given a store differ only
// in which store they touch.
std::shared_ptr<CSettingsStore> StoreOrInstance(std::shared_ptr<CSettingsStore> store)
{
    return store ? std::move(store) : CSettingsStore::Instance();
}

// A whole list: count checked against the bytes before anything is made, no byte left over.
bool ParseStringList(const QByteArray& bytes, QStringList& strings)
{
    // Every archive read below can throw CArchiveException on short or bad input; catching it
    // turns any such damage into a plain false with strings untouched.
    try {
        CArchiveReader archive(bytes);
        const quint32 count = archive.ReadCount();
        // Checked before the reserve: a count of 1,000,000 with 20 bytes left throws here rather
        // than reserving a million strings.
        archive.CheckCount(count, 1); // every string takes at least its length byte
        QStringList read;
        read.reserve(qsizetype(count));
        for (quint32 i = 0; i < count; ++i)
            read.append(archive.ReadString());
        // Leftover bytes mean the value is not what WriteStringArray made from a list, so the
        // whole list is refused.
        if (!archive.AtEnd())
            return false;
        // Reached only on full success; moving the local in here is why a failed read cannot
        // half-fill the caller's list.
        strings = std::move(read);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

bool ParseNumberList(const QByteArray& bytes, std::vector<quint32>& numbers)
{
    try {
        CArchiveReader archive(bytes);
        const quint32 count = archive.ReadCount();
        // Four bytes per number: a count of 10 needs 40 bytes after the count, or this throws
        // before anything is reserved.
        archive.CheckCount(count, 4);
        std::vector<quint32> read;
        read.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            read.push_back(archive.ReadUInt32());
        // Trailing bytes refuse the list, so a point value with one extra byte appended reads as
        // not stored.
        if (!archive.AtEnd())
            return false;
        numbers = std::move(read);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

} // namespace

// Both keys start at the current user's root of the same store. m_root stays there for
// Create(subKey) and Open(subKey); m_key is what OpenSubKey, the reads and the writes use until
// Create or Open replaces it.
CRegistryKey::CRegistryKey(std::shared_ptr<CSettingsStore> store)
{
    std::shared_ptr<CSettingsStore> used = StoreOrInstance(std::move(store));
    m_root = CSettingsKey::CurrentUser(used);
    m_key = CSettingsKey::CurrentUser(used);
}

CRegistryKey::~CRegistryKey()
{
    // The result of Close, and with it any failure to write the store, is dropped here; a caller
    // who needs it calls Close first.
    Close();
}

bool CRegistryKey::OpenSubKey(const QString& subKey)
{
    // Opens relative to the held key itself, so a second call opens below the first; after Close
    // nothing is held and this returns false without trying.
    return m_key.IsOpen() && m_key.Open(m_key, subKey) == SettingsResult::Ok;
}

bool CRegistryKey::Create(const CSettingsKey& parent, const QString& subKey)
{
    return m_key.Create(parent, subKey) == SettingsResult::Ok;
}

bool CRegistryKey::Open(const CSettingsKey& parent, const QString& subKey)
{
    return m_key.Open(parent, subKey) == SettingsResult::Ok;
}

SettingsResult CRegistryKey::Close()
{
    return m_key.Close();
}

bool CRegistryKey::ValueExists(const QString& name) const
{
    return m_key.ValueExists(name);
}

// ---- writes

bool CRegistryKey::WriteDWORD(const QString& name, quint32 value)
{
    // Numbers go into number values, the only type ReadDWORD accepts; a four-byte binary under the
    // same name reads as not stored.
    return m_key.SetValue(name, CSettingsValue::Number(value)) == SettingsResult::Ok;
}

bool CRegistryKey::WriteStringArray(const QString& name, const QStringList& strings)
{
    CArchiveWriter archive;
    // The count comes before the strings so that ParseStringList can check it against the
    // remaining bytes before reading any of them.
    archive.WriteCount(quint32(strings.size()));
    for (const QString& text : strings)
        archive.WriteString(text);
    return WriteBinary(name, archive.Buffer());
}

bool CRegistryKey::WriteDWordArray(const QString& name, const std::vector<quint32>& numbers)
{
    CArchiveWriter archive;
    archive.WriteCount(quint32(numbers.size()));
    for (quint32 number : numbers)
        archive.WriteUInt32(number);
    return WriteBinary(name, archive.Buffer());
}

bool CRegistryKey::WritePoint(const QString& name, qint32 x, qint32 y)
{
    // Each signed coordinate is stored as its 32-bit pattern, for example -5 as 0xFFFFFFFB, and
    // ReadPair casts it back to -5.
    return WriteDWordArray(name, {quint32(x), quint32(y)});
}

bool CRegistryKey::WriteSize(const QString& name, qint32 cx, qint32 cy)
{
    return WriteDWordArray(name, {quint32(cx), quint32(cy)});
}

bool CRegistryKey::WriteDouble(const QString& name, double value)
{
    // The envelope writes exactly kStoredSize bytes, the size ReadDouble demands.
    return WriteObject(name, CDoubleEnvelope(value));
}

bool CRegistryKey::WriteBinary(const QString& name, const QByteArray& bytes)
{
    return m_key.SetValue(name, CSettingsValue::Binary(bytes)) == SettingsResult::Ok;
}

bool CRegistryKey::WriteString(const QString& name, const QString& text)
{
    return m_key.SetValue(name, CSettingsValue::String(text)) == SettingsResult::Ok;
}

bool CRegistryKey::DeleteValue(const QString& name)
{
    return m_key.DeleteValue(name) == SettingsResult::Ok;
}

// ---- reads

bool CRegistryKey::Query(const QString& name, SettingsType type, CSettingsValue& value) const
{
    // Both must hold: a string stored under a name that is read as a number fails here even though
    // the query succeeded. value may be filled either way, so callers pass a local.
    return m_key.QueryValue(name, value) == SettingsResult::Ok && value.Type() == type;
}

bool CRegistryKey::ReadDWORD(const QString& name, quint32& value) const
{
    CSettingsValue stored;
    if (!Query(name, SettingsType::Number, stored))
        return false;
    value = stored.ToNumber();
    return true;
}

void CRegistryKey::ReadDWORDDefault(const QString& name, quint32& value, quint32 defaultValue) const
{
    if (!ReadDWORD(name, value))
        value = defaultValue;
}

bool CRegistryKey::ReadDouble(const QString& name, double& value) const
{
    CSettingsValue stored;
    // The exact-size test refuses a longer binary under the same name, such as a rectangle's 16
    // bytes, and makes sure Serialize below has its eight bytes.
    if (!Query(name, SettingsType::Binary, stored) || stored.ToBinary().size() != CDoubleEnvelope::kStoredSize)
        return false;
    // The starting value is replaced by Serialize before it is used.
    CDoubleEnvelope envelope(-1.0);
    CArchiveReader archive(stored.ToBinary());
    envelope.Serialize(archive); // exactly 8 bytes are there
    // No time, duration or rate of the editor is ever anything but a number.
    if (!std::isfinite(envelope.GetValue()))
        return false;
    // Written only after the finite test, so NaN or infinity leaves the caller's double unchanged.
    value = envelope.GetValue();
    return true;
}

void CRegistryKey::ReadDoubleDefault(const QString& name, double& value, double defaultValue) const
{
    if (!ReadDouble(name, value))
        value = defaultValue;
}

bool CRegistryKey::ReadStringArray(const QString& name, QStringList& strings) const
{
    CSettingsValue stored;
    return Query(name, SettingsType::Binary, stored) && ParseStringList(stored.ToBinary(), strings);
}

bool CRegistryKey::ReadDWordArray(const QString& name, std::vector<quint32>& numbers) const
{
    CSettingsValue stored;
    return Query(name, SettingsType::Binary, stored) && ParseNumberList(stored.ToBinary(), numbers);
}

bool CRegistryKey::ReadPair(const QString& name, qint32& first, qint32& second) const
{
    std::vector<quint32> numbers;
    // A list of any other length, one entry or three, is not a point or size.
    if (!ReadDWordArray(name, numbers) || numbers.size() != 2)
        return false;
    // Undoes the unsigned casts of WritePoint and WriteSize.
    first = qint32(numbers[0]);
    second = qint32(numbers[1]);
    return true;
}

bool CRegistryKey::ReadPoint(const QString& name, QPoint& point) const
{
    qint32 x = 0;
    qint32 y = 0;
    if (!ReadPair(name, x, y))
        return false;
    point = QPoint(x, y);
    return true;
}

bool CRegistryKey::ReadSize(const QString& name, QSize& size) const
{
    qint32 cx = 0;
    qint32 cy = 0;
    if (!ReadPair(name, cx, cy))
        return false;
    size = QSize(cx, cy);
    return true;
}

bool CRegistryKey::ReadString(const QString& name, QString& text) const
{
    CSettingsValue stored;
    if (!Query(name, SettingsType::String, stored))
        return false;
    text = stored.ToString();
    return true;
}

bool CRegistryKey::ReadBinary(const QString& name, QByteArray& bytes) const
{
    CSettingsValue stored;
    if (!Query(name, SettingsType::Binary, stored))
        return false;
    bytes = stored.ToBinary();
    return true;
}

bool CRegistryKey::ReadRecord(const QString& name, const std::function<bool(CArchiveReader&)>& load) const
{
    CSettingsValue stored;
    if (!Query(name, SettingsType::Binary, stored))
        return false;
    try {
        // The reader spans the whole binary value; load may stop early, and the bytes it leaves
        // are not checked here.
        CArchiveReader archive(stored.ToBinary());
        return load(archive);
    } catch (const CArchiveException&) {
        return false;
    }
}
