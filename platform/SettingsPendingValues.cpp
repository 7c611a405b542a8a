#include "platform/SettingsPendingValues.h"

#include "platform/MemoryPages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// What each byte may be in a plain line: a name's character, a lower-case hex digit.
enum : unsigned char { kNameByte = 1, kHexDigit = 2 };
constexpr auto kByteKinds = [] {
    std::array<unsigned char, 256> kinds {};
    for (int c = 0x20; c < 0x7F; ++c)
        kinds[std::size_t(c)] = c == '"' || c == '\\' ? 0 : kNameByte;
    for (const char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'})
        kinds[std::size_t(c)] |= kHexDigit;
    return kinds;
}();
bool IsPlainNameByte(char c) { return kByteKinds[static_cast<unsigned char>(c)] & kNameByte; }
bool IsLowerHexDigit(char c) { return kByteKinds[static_cast<unsigned char>(c)] & kHexDigit; }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// FNV-1a over an ASCII name with its letters folded: names equal without regard to case hash alike.
struct FoldedHash
{
    std::uint64_t hash = 14695981039346656037ull;
    void Add(char c) { hash = (hash ^ std::uint64_t(static_cast<unsigned char>(FoldAscii(c)))) * 1099511628211ull; }
    std::uint64_t Value() const { return hash ^ (hash >> 29); }
};

std::uint64_t HashOf(QLatin1StringView name)
{
    FoldedHash hash;
    for (char c : name)
        hash.Add(c);
    return hash.Value();
}

std::uint64_t HashOf(QStringView asciiName)
{
    FoldedHash hash;
    for (QChar c : asciiName)
        hash.Add(char(c.unicode()));
    return hash.Value();
}

// A slot of the index: 1 + a line's offset in its low bits (within kMaxLinesSize: 27 bits), a tag
// of its name's hash in the others, so that a probe reads few names but its own.
constexpr int kOffsetBits = 27;
constexpr std::uint32_t kOffsetMask = (std::uint32_t(1) << kOffsetBits) - 1;
std::uint32_t Tag(std::uint64_t hash) { return std::uint32_t(hash >> (64 - (32 - kOffsetBits))); }
std::uint32_t MakeSlot(std::uint64_t hash, std::uint32_t offset) { return (Tag(hash) << kOffsetBits) | (offset + 1); }
std::uint32_t SlotTag(std::uint32_t slot) { return slot >> kOffsetBits; }
std::uint32_t SlotOffset(std::uint32_t slot) { return (slot & kOffsetMask) - 1; }

// The length of the plain line at line, its line break included; 0 when the line there is not
// plain. In one pass over its bytes, as a start checks every line of a file of megabytes.
qsizetype PlainLineLength(const char* line, const char* end)
{
    const char* at = line;
    if (at == end || *at != '"')
        return 0;
    const char* const name = ++at;
    while (at != end && IsPlainNameByte(*at))
        ++at;
    if (at == name || end - at < 2 || at[0] != '"' || at[1] != '=')
        return 0;
    at += 2;
    if (end - at >= 15 && at[0] == 'd' && at[1] == 'w' && at[2] == 'o' && at[3] == 'r' && at[4] == 'd' && at[5] == ':') {
        for (int i = 6; i < 14; ++i)
            if (!IsLowerHexDigit(at[i]))
                return 0;
        return at[14] == '\n' ? at + 15 - line : 0;
    }
    // Bytes with at least one item: an empty list is left to the general reader.
    if (end - at < 7 || at[0] != 'h' || at[1] != 'e' || at[2] != 'x' || at[3] != ':')
        return 0;
    for (at += 4; end - at >= 3; at += 3) {
        if (!IsLowerHexDigit(at[0]) || !IsLowerHexDigit(at[1]))
            return 0;
        if (at[2] == '\n')
            return at + 3 - line;
        if (at[2] != ',')
            return 0;
    }
    return 0;
}

} // namespace

qsizetype CSettingsPendingValues::PlainLinesEnd(QByteArrayView text, qsizetype from, std::size_t& count)
{
    count = 0;
    const char* const end = text.data() + text.size();
    while (from < text.size()) {
        const qsizetype length = PlainLineLength(text.data() + from, end);
        if (length == 0)
            break;
        ++count;
        from += length;
    }
    return from;
}

CSettingsPendingValues::CSettingsPendingValues(const QByteArray& owner, QByteArrayView lines, std::size_t count)
    : m_owner(owner), m_lines(lines), m_count(count)
{
    Q_ASSERT(lines.size() <= kMaxLinesSize);
    Q_ASSERT(lines.data() >= owner.constData() && lines.data() + lines.size() <= owner.constData() + owner.size());
}

bool CSettingsPendingValues::IsAscii(QStringView name)
{
    for (QChar c : name)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

CSettingsPendingValues::Line CSettingsPendingValues::LineAt(std::uint32_t offset) const
{
    // A plain line: '"', the name, '"', '=', then "dword:" and 8 digits or "hex:" and the items.
    const char* name = m_lines.data() + offset + 1;
    const auto nameEnd = static_cast<const char*>(std::memchr(name, '"', m_lines.size() - offset - 1));
    const char* data = nameEnd + 2;
    const char* end = *data == 'd' ? data + 14
                                   : static_cast<const char*>(std::memchr(data, '\n', m_lines.data() + m_lines.size() - data));
    return {QLatin1StringView(name, nameEnd - name), data, end};
}

CSettingsValue CSettingsPendingValues::ValueOf(const Line& line) const
{
    if (*line.data == 'd') {
        quint32 number = 0;
        for (int i = 6; i < 14; ++i) {
            const char c = line.data[i];
            number = number * 16 + quint32(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        return CSettingsValue::Number(number);
    }
    return CSettingsValue::WrittenHex(m_owner, QByteArrayView(line.data + 4, line.end));
}

void CSettingsPendingValues::ForEach(
    const std::function<void(QLatin1StringView name, const CSettingsValue& value)>& visit) const
{
    for (qsizetype at = 0; at < m_lines.size();) {
        const Line line = LineAt(std::uint32_t(at));
        visit(line.name, ValueOf(line));
        at = line.end + 1 - m_lines.data();
    }
}

void CSettingsPendingValues::MakeIndex() const
{
    std::size_t size = 16;
    while (size < 2 * m_count)
        size *= 2;
    // Its pages made at once, then cleared: a megabyte touched slot by slot is a fault a page.
    m_slots = std::make_unique_for_overwrite<std::uint32_t[]>(size);
    m_slotCount = size;
    CMemoryPages::PrepareForWriting(m_slots.get(), size * sizeof(std::uint32_t));
    std::fill_n(m_slots.get(), size, 0);
    const std::size_t mask = size - 1;
    m_names = Names::Distinct;
    for (qsizetype at = 0; at < m_lines.size();) {
        const Line line = LineAt(std::uint32_t(at));
        const QLatin1StringView name = line.name;
        const std::uint64_t hash = HashOf(name);
        std::size_t slot = hash & mask;
        for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            if (SlotTag(m_slots[slot]) == Tag(hash)
                && LineAt(SlotOffset(m_slots[slot])).name.compare(name, Qt::CaseInsensitive) == 0) {
                m_names = Names::Repeated;
                m_slots.reset();
                m_slotCount = 0;
                return;
            }
        }
        m_slots[slot] = MakeSlot(hash, std::uint32_t(at));
        at = line.end + 1 - m_lines.data();
    }
}

bool CSettingsPendingValues::Distinct() const
{
    if (m_names == Names::Unknown)
        MakeIndex();
    return m_names == Names::Distinct;
}

std::optional<CSettingsValue> CSettingsPendingValues::Find(QStringView name) const
{
    // The caller has asked IsAscii and Distinct already (the index is made).
    Q_ASSERT(IsAscii(name) && m_names == Names::Distinct);
    const std::uint64_t hash = HashOf(name);
    const std::size_t mask = m_slotCount - 1;
    for (std::size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        if (SlotTag(m_slots[slot]) != Tag(hash))
            continue;
        const Line held = LineAt(SlotOffset(m_slots[slot]));
        if (QStringView(name).compare(held.name, Qt::CaseInsensitive) == 0)
            return ValueOf(held);
    }
    return std::nullopt;
}
