#include "platform/SettingsTree.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <unordered_set>

namespace {

constexpr char16_t kSeparator = u'\\';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters that are written as escapes so that the file stays readable and survives any editor:
// controls, the byte-order mark, non-characters and surrogates that are not part of a pair.
bool NeedsEscape(QStringView text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF)
        return true;
    if (IsHighSurrogate(c))
        return !(i + 1 < text.size() && IsLowSurrogate(text.at(i + 1).unicode()));
    if (IsLowSurrogate(c))
        return !(i > 0 && IsHighSurrogate(text.at(i - 1).unicode()));
    return false;
}

QString Hex4(char16_t c)
{
    return QStringLiteral("%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
}

QString QuoteText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        default: break;
        }
        if (NeedsEscape(text, i))
            out += QLatin1String("\\u") + Hex4(c);
        else
            out += QChar(c);
    }
    out += u'"';
    return out;
}

// Key names cannot hold the separator, so a key line escapes with "%uXXXX" instead of backslashes.
QString EscapeKeyName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c == u'%' || NeedsEscape(name, i))
            out += QLatin1String("%u") + Hex4(c);
        else
            out += QChar(c);
    }
    return out;
}

int HexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool ParseHex(QStringView digits, quint32& value)
{
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    value = 0;
    for (QChar ch : digits) {
        const char16_t c = ch.unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        value = value * 16 + quint32(d);
    }
    return true;
}

// Items of two hex digits, blanks around them allowed, separated by commas: "01, ff,7f". In one
// pass: a value of megabytes must not become a list of a million items first.
bool ParseHexBytes(QStringView list, QByteArray& bytes)
{
    bytes.clear();
    if (list.isEmpty())
        return true;
    // The form the writer makes ("01,ff,7f", no blanks) straight into bytes sized once.
    if ((list.size() + 1) % 3 == 0) {
        const qsizetype count = (list.size() + 1) / 3;
        bytes.resize(count);
        char* to = bytes.data();
        qsizetype i = 0;
        for (; i < count; ++i) {
            const int high = HexDigitValue(list.at(3 * i));
            const int low = HexDigitValue(list.at(3 * i + 1));
            if (high < 0 || low < 0 || (i + 1 < count && list.at(3 * i + 2) != u','))
                break;
            to[i] = char(high * 16 + low);
        }
        if (i == count)
            return true;
        bytes.clear();
    }
    bytes.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = list.indexOf(u',', start);
        const qsizetype end = comma < 0 ? list.size() : comma;
        const QStringView item = list.mid(start, end - start).trimmed();
        quint32 byte = 0;
        if (item.size() != 2 || !ParseHex(item, byte))
            return false;
        bytes.append(char(byte));
        if (comma < 0)
            return true;
        start = comma + 1;
    }
}

bool UnescapeKeyName(QStringView text, QString& out)
{
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') {
            out += text.at(i);
            continue;
        }
        quint32 code = 0;
        const QStringView digits = text.mid(i + 2, 4);
        if (i + 1 >= text.size() || text.at(i + 1) != u'u' || digits.size() != 4 || !ParseHex(digits, code))
            return false;
        out += QChar(char16_t(code));
        i += 5;
    }
    return true;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(QStringView text, qsizetype& pos, QString& out)
{
    out.clear();
    if (pos >= text.size() || text.at(pos) != u'"')
        return false;
    // The run before the first quote or backslash at once (for nearly every name, all of it).
    qsizetype plainEnd = ++pos;
    while (plainEnd < text.size() && text.at(plainEnd) != u'"' && text.at(plainEnd) != u'\\')
        ++plainEnd;
    out = text.mid(pos, plainEnd - pos).toString();
    for (pos = plainEnd; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++pos >= text.size())
            return false;
        switch (text.at(pos).unicode()) {
        case u'"': out += u'"'; break;
        case u'\\': out += u'\\'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u': {
            quint32 code = 0;
            const QStringView digits = text.mid(pos + 1, 4);
            if (digits.size() != 4 || !ParseHex(digits, code))
                return false;
            out += QChar(char16_t(code));
            pos += 4;
            break;
        }
        default:
            return false;
        }
    }
    return false; // no closing quote
}

bool IsBlank(QStringView text)
{
    for (QChar c : text)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

bool ParseValueData(QStringView data, CSettingsValue& value)
{
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        QString text;
        if (!ParseQuoted(data, pos, text) || !IsBlank(data.mid(pos)))
            return false;
        value = CSettingsValue::String(text);
        return true;
    }
    const QStringView rest = data.trimmed();
    if (rest.startsWith(QLatin1String("dword:"))) {
        quint32 number = 0;
        if (!ParseHex(rest.mid(6), number))
            return false;
        value = CSettingsValue::Number(number);
        return true;
    }
    if (rest.startsWith(QLatin1String("hex:"))) {
        QByteArray bytes;
        if (!ParseHexBytes(rest.mid(4).trimmed(), bytes))
            return false;
        value = CSettingsValue::Binary(bytes);
        return true;
    }
    return false;
}

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendUtf8(QByteArray& out, QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype at = out.size();
    out.resize(at + encoder.requiredSpace(text.size()));
    out.truncate(encoder.appendToBuffer(out.data() + at, text) - out.constData());
}

// What QuoteText writes, in UTF-8. A text of printable ASCII without quote or backslash (nearly
// every name) is written as it is, without making a QString first.
void AppendQuoted(QByteArray& out, QStringView text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\';
    });
    if (!plain) {
        AppendUtf8(out, QuoteText(text));
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size() + 2);
    char* to = out.data() + at;
    *to++ = '"';
    for (QChar c : text)
        *to++ = char(c.unicode());
    *to = '"';
}

// The data after "=": "dword:0000000a", "hex:01,ff" or a quoted text.
void AppendValueData(QByteArray& out, const CSettingsValue& value)
{
    switch (value.Type()) {
    case SettingsType::Number: {
        out += "dword:";
        const quint32 number = value.ToNumber();
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHexDigits[(number >> shift) & 15];
        return;
    }
    case SettingsType::Binary: {
        out += "hex:";
        if (const QByteArrayView* digits = value.KeptHex()) { // the writer's form already
            out += *digits;
            return;
        }
        const QByteArray& bytes = value.ToBinary();
        if (bytes.isEmpty())
            return;
        // Written in place: a list of a megabyte is made in one pass, with no text between.
        const qsizetype at = out.size();
        out.resize(at + 3 * bytes.size() - 1);
        char* to = out.data() + at;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                *to++ = ',';
            const auto b = static_cast<unsigned char>(bytes.at(i));
            *to++ = kHexDigits[b >> 4];
            *to++ = kHexDigits[b & 15];
        }
        return;
    }
    case SettingsType::String:
        AppendQuoted(out, value.ToString());
        return;
    }
}

// The lines of one key: "[path]", its values, a blank line.
QByteArray KeyText(const CSettingsTree::Node& node, const QString& path)
{
    QByteArray out;
    out += '[';
    AppendUtf8(out, path);
    out += "]\n";
    for (const auto& [name, value] : node.Values()) {
        AppendQuoted(out, name);
        out += '=';
        AppendValueData(out, value);
        out += '\n';
    }
    out += '\n';
    return out;
}

bool IsLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// Whether quoted (a text in quotes, nothing around it) is exactly what QuoteText writes for
// decoded, the text it was read as.
bool IsWrittenQuoted(QStringView quoted, const QString& decoded)
{
    if (quoted.size() < 2 || quoted.front() != u'"' || quoted.back() != u'"')
        return false;
    const QStringView inner = quoted.mid(1, quoted.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char16_t c = inner.at(i).unicode();
        if (c == u'\\') {
            if (i + 1 >= inner.size())
                return false;
            const char16_t next = inner.at(i + 1).unicode();
            if (next == u'u') // rare: let the writer say which characters it escapes
                return QuoteText(decoded) == quoted;
            if (next != u'"' && next != u'\\' && next != u'n' && next != u'r' && next != u't')
                return false;
            ++i;
            continue;
        }
        if (c == u'"' || NeedsEscape(inner, i))
            return false;
    }
    return true;
}

// Whether the data after "=" is exactly what AppendValueData writes for value.
bool IsWrittenData(QStringView data, const CSettingsValue& value)
{
    switch (value.Type()) {
    case SettingsType::Number:
        if (data.size() != 14 || !data.startsWith(QLatin1String("dword:")))
            return false;
        for (qsizetype i = 6; i < data.size(); ++i)
            if (!IsLowerHexDigit(data.at(i)))
                return false;
        return true;
    case SettingsType::Binary: {
        if (value.KeptHex()) // made only from digits in this form
            return true;
        if (!data.startsWith(QLatin1String("hex:")))
            return false;
        const QStringView items = data.mid(4);
        const qsizetype bytes = value.ToBinary().size();
        if (items.size() != (bytes == 0 ? 0 : 3 * bytes - 1))
            return false;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (i % 3 == 2 ? items.at(i) != u',' : !IsLowerHexDigit(items.at(i)))
                return false;
        return true;
    }
    case SettingsType::String:
        return IsWrittenQuoted(data, value.ToString());
    }
    return false;
}

} // namespace

CSettingsTree::Node* CSettingsTree::Node::SubKey(const QString& keyName) const
{
    const auto it = subKeys.find(keyName);
    return it == subKeys.end() ? nullptr : it->second.get();
}

namespace {

// A hash of a name with its letter case folded: two names that compare equal without case hash
// alike. Folded one code point at a time, as the case-insensitive comparison of names does.
std::size_t FoldedNameHash(QStringView name)
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a
    const auto mix = [&hash](char32_t code) {
        hash = (hash ^ std::size_t(code)) * 1099511628211ull;
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t code = name.at(i).unicode();
        if (code < 0x80) { // names are nearly always ASCII: no character tables for those
            mix(code >= u'A' && code <= u'Z' ? code + (u'a' - u'A') : code);
            continue;
        }
        if (QChar::isHighSurrogate(code) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), name.at(++i).unicode());
        mix(QChar::toCaseFolded(code));
    }
    return hash ^ (hash >> 29);
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

namespace {

// A slot holds 1 + the value's position in its low half (0: free) and the upper half of its
// name's hash in its high half, so that a probe compares names only where the hashes agree.
std::uint64_t Slot(std::size_t hash, std::size_t index)
{
    return (std::uint64_t(hash >> 32) << 32) | std::uint64_t(index + 1);
}
std::uint32_t SlotEntry(std::uint64_t slot) { return std::uint32_t(slot); }
std::uint32_t SlotHash(std::uint64_t slot) { return std::uint32_t(slot >> 32); }

} // namespace

std::size_t CSettingsTree::Node::FindIndex(QStringView valueName) const
{
    if (m_slots.empty())
        return kNone;
    const std::size_t mask = m_slots.size() - 1;
    const std::size_t hash = FoldedNameHash(valueName);
    const auto hashBits = std::uint32_t(hash >> 32);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_slots[slot];
        if (SlotEntry(entry) == 0)
            return kNone;
        if (SlotHash(entry) == hashBits && SameName(m_values[SlotEntry(entry) - 1].first, valueName))
            return SlotEntry(entry) - 1;
    }
}

void CSettingsTree::Node::IndexValue(std::size_t index)
{
    // At most half the slots are taken, so that a probe ends soon.
    if (2 * (index + 1) > m_slots.size()) {
        Reindex(std::max<std::size_t>(16, 4 * (index + 1)));
        return;
    }
    const std::size_t mask = m_slots.size() - 1;
    const std::size_t hash = FoldedNameHash(m_values[index].first);
    std::size_t slot = hash & mask;
    while (SlotEntry(m_slots[slot]) != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = Slot(hash, index);
}

void CSettingsTree::Node::Reindex(std::size_t slotCount)
{
    std::size_t size = 16;
    while (size < slotCount)
        size *= 2;
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t index = 0; index < m_values.size(); ++index) {
        const std::size_t hash = FoldedNameHash(m_values[index].first);
        std::size_t slot = hash & mask;
        while (SlotEntry(m_slots[slot]) != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = Slot(hash, index);
    }
}

void CSettingsTree::Node::ReserveValues(std::size_t count)
{
    if (count <= m_values.capacity())
        return;
    m_values.reserve(count);
    // Room for all of them at most half full, so that none of them makes the index again.
    if (2 * count > m_slots.size())
        Reindex(2 * count);
}

const CSettingsValue* CSettingsTree::Node::FindValue(const QString& valueName) const
{
    const std::size_t index = FindIndex(valueName);
    return index == kNone ? nullptr : &m_values[index].second;
}

bool CSettingsTree::Node::SetValue(const QString& valueName, const CSettingsValue& value)
{
    if (const std::size_t index = FindIndex(valueName); index != kNone) {
        if (m_values[index].second == value)
            return false; // the key's text stays as it is
        m_values[index].second = value;
        m_textKnown = false;
        return true;
    }
    m_values.emplace_back(valueName, value);
    IndexValue(m_values.size() - 1);
    m_textKnown = false;
    return true;
}

bool CSettingsTree::Node::RemoveValue(const QString& valueName)
{
    const std::size_t index = FindIndex(valueName);
    if (index == kNone)
        return false;
    m_values.erase(m_values.begin() + std::ptrdiff_t(index));
    Reindex(m_slots.size());
    m_textKnown = false;
    return true;
}

CSettingsTree::CSettingsTree() : m_root(std::make_unique<Node>()) {}

bool CSettingsTree::IsValidKeyName(const QString& name)
{
    return !name.isEmpty() && name.size() <= MaxKeyNameLength && !name.contains(QChar(kSeparator));
}

bool CSettingsTree::SplitPath(const QString& path, QStringList& names)
{
    names.clear();
    if (path.isEmpty())
        return true;
    names = path.split(QChar(kSeparator));
    if (names.size() > MaxDepth)
        return false;
    for (const QString& name : names)
        if (!IsValidKeyName(name))
            return false;
    return true;
}

CSettingsTree::Node* CSettingsTree::Find(const QStringList& path) const
{
    Node* node = m_root.get();
    for (const QString& name : path) {
        node = node->SubKey(name);
        if (!node)
            return nullptr;
    }
    return node;
}

CSettingsTree::Node* CSettingsTree::Create(const QStringList& path, bool* createdNew)
{
    if (createdNew)
        *createdNew = false;
    if (path.size() > MaxDepth)
        return nullptr;
    Node* node = m_root.get();
    for (const QString& name : path) {
        Node* next = node->SubKey(name);
        if (!next) {
            auto created = std::make_unique<Node>();
            created->name = name;
            next = created.get();
            node->subKeys.emplace(name, std::move(created));
            if (createdNew)
                *createdNew = true;
        }
        node = next;
    }
    return node;
}

bool CSettingsTree::Remove(const QStringList& path)
{
    if (path.isEmpty())
        return false;
    Node* parent = Find(path.mid(0, path.size() - 1));
    return parent && parent->subKeys.erase(path.back()) > 0;
}

const QByteArray& CSettingsTree::KeptOrMadeText(const Node& node, const QString& path)
{
    if (!node.m_textKnown) {
        node.m_text = KeyText(node, path);
        node.m_textOwner.clear();
        node.m_textKnown = true;
    }
    return node.m_text;
}

void CSettingsTree::CollectKeyTexts(const Node& node, const QString& path, std::vector<const QByteArray*>& texts)
{
    texts.push_back(&KeptOrMadeText(node, path));
    for (const auto& entry : node.subKeys) {
        const QString name = EscapeKeyName(entry.second->name);
        CollectKeyTexts(*entry.second, path.isEmpty() ? name : path + QChar(kSeparator) + name, texts);
    }
}

std::vector<QByteArrayView> CSettingsTree::TextPieces() const
{
    std::vector<const QByteArray*> texts;
    // The root's own line only when it holds values.
    if (!m_root->Values().empty())
        texts.push_back(&KeptOrMadeText(*m_root, QString()));
    for (const auto& entry : m_root->subKeys)
        CollectKeyTexts(*entry.second, EscapeKeyName(entry.second->name), texts);
    std::vector<QByteArrayView> pieces;
    pieces.reserve(texts.size() + 1);
    pieces.emplace_back("; Strovander settings\n\n");
    for (const QByteArray* text : texts)
        pieces.emplace_back(*text);
    return pieces;
}

QByteArray CSettingsTree::ToText() const
{
    const std::vector<QByteArrayView> pieces = TextPieces();
    // Sized once: the text of a large file is copied into place, not moved at each doubling.
    qsizetype size = 0;
    for (QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray out;
    out.reserve(size);
    for (QByteArrayView piece : pieces)
        out += piece;
    return out;
}

bool CSettingsTree::TextEquals(QByteArrayView text) const
{
    qsizetype at = 0;
    for (QByteArrayView piece : TextPieces()) {
        if (piece.size() > text.size() - at || piece != text.sliced(at, piece.size()))
            return false;
        at += piece.size();
    }
    return at == text.size();
}

namespace {

// The length of the line that starts at from (without its line break).
qsizetype LineLength(QByteArrayView text, qsizetype from)
{
    const qsizetype end = text.indexOf('\n', from);
    return (end < 0 ? text.size() : end) - from;
}

// The value lines that follow a key line at from, up to the next key line: enough room for the
// key's values is made once instead of the table doubling while they are read.
std::size_t ValueLinesAhead(QByteArrayView text, qsizetype from)
{
    std::size_t count = 0;
    while (from < text.size()) {
        qsizetype first = from;
        while (first < text.size() && (text.at(first) == ' ' || text.at(first) == '\t'))
            ++first;
        if (first < text.size()) {
            if (text.at(first) == '[')
                break;
            if (text.at(first) == '"')
                ++count;
        }
        from += LineLength(text, from) + 1;
    }
    return count;
}

} // namespace

bool CSettingsTree::FromText(const QByteArray& fileText, CSettingsTree& tree, QString* error)
{
    auto fail = [error](qsizetype line, const QString& why) {
        if (error)
            *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(why) : why;
        return false;
    };
    if (!QByteArrayView(fileText).isValidUtf8())
        return fail(0, QStringLiteral("not UTF-8 text"));
    // Read line by line from the bytes: each line is decoded into one buffer used again for every
    // line, and a key's kept lines are the file's own bytes, shared with the text read, not a copy.
    QByteArrayView all(fileText);
    const qsizetype bomSize = all.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<QChar> lineBuffer;

    CSettingsTree result;
    Node* current = nullptr;
    // The lines of the key being read, while they are still exactly what ToText would write for it:
    // they become its kept text when the key ends (a key line, or a blank line after its values).
    struct KeyLines
    {
        Node* node = nullptr;
        qsizetype start = 0; // of its key line in the file's bytes
        qsizetype end = 0;   // after the last line's line break
        std::size_t values = 0;
        bool written = false; // every line so far as ToText writes it
    } open;
    std::unordered_set<const Node*> seen; // the keys whose key line came already
    const auto endKeyLines = [&] {
        if (open.node && open.written && open.node->m_values.size() == open.values) {
            // ToText ends a key's lines with a blank line: where the file has it too, the kept text
            // is a view of the file's bytes, which the node holds.
            if (open.end < all.size() && all.at(open.end) == '\n') {
                open.node->m_textOwner = fileText;
                open.node->m_text = QByteArray::fromRawData(fileText.constData() + open.start,
                                                            open.end + 1 - open.start);
            } else {
                open.node->m_textOwner.clear();
                open.node->m_text = all.sliced(open.start, open.end - open.start).toByteArray() + '\n';
            }
            open.node->m_textKnown = true;
        }
        open = KeyLines();
    };
    qsizetype lineNumber = 0;
    for (qsizetype lineStart = bomSize; lineStart <= all.size();) {
        qsizetype lineEnd = all.indexOf('\n', lineStart);
        const bool terminated = lineEnd >= 0;
        if (!terminated)
            lineEnd = all.size();
        const QByteArrayView bytes = all.sliced(lineStart, lineEnd - lineStart);
        if (const auto room = std::size_t(decoder.requiredSpace(bytes.size())); lineBuffer.size() < room)
            lineBuffer.resize(room);
        QStringView line(lineBuffer.data(), decoder.appendToBuffer(lineBuffer.data(), bytes) - lineBuffer.data());
        const qsizetype thisStart = lineStart;
        const qsizetype nextStart = lineEnd + 1;
        lineStart = nextStart;
        ++lineNumber;
        const bool bare = terminated && !line.endsWith(u'\r'); // a line as ToText ends it
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype start = 0;
        while (start < line.size() && (line.at(start) == u' ' || line.at(start) == u'\t'))
            ++start;
        const bool indented = start > 0;
        line = line.mid(start);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            if (open.node) // the key's lines end here; more values of it would not follow them
                endKeyLines();
            continue;
        }

        if (line.startsWith(u'[')) {
            endKeyLines();
            bool written = bare && !indented && !line.endsWith(u' ') && !line.endsWith(u'\t');
            while (line.endsWith(u' ') || line.endsWith(u'\t'))
                line.chop(1);
            if (line.size() < 2 || !line.endsWith(u']'))
                return fail(lineNumber, QStringLiteral("key line without closing bracket"));
            const QStringView inner = line.mid(1, line.size() - 2);
            QStringList path;
            if (!inner.isEmpty()) {
                for (QStringView part : inner.split(kSeparator)) {
                    QString name;
                    if (!UnescapeKeyName(part, name) || !IsValidKeyName(name))
                        return fail(lineNumber, QStringLiteral("invalid key name"));
                    written = written && EscapeKeyName(name) == part;
                    path.append(name);
                }
            }
            current = result.Create(path);
            if (!current)
                return fail(lineNumber, QStringLiteral("keys nested too deeply"));
            // ToText spells each name as the key was created, and gives each key one key line.
            if (written) {
                const Node* node = &result.Root();
                for (const QString& name : path) {
                    node = node->SubKey(name);
                    written = written && node->name == name;
                }
            }
            if (!seen.insert(current).second) {
                current->m_textKnown = false;
                written = false;
            }
            open.node = current;
            open.start = thisStart;
            open.end = nextStart;
            open.values = current->m_values.size();
            open.written = written;
            current->ReserveValues(current->m_values.size() + ValueLinesAhead(all, nextStart));
            continue;
        }

        if (line.startsWith(u'"')) {
            if (!current)
                return fail(lineNumber, QStringLiteral("value before the first key"));
            qsizetype pos = 0;
            QString name;
            if (!ParseQuoted(line, pos, name) || pos >= line.size() || line.at(pos) != u'=')
                return fail(lineNumber, QStringLiteral("invalid value name"));
            CSettingsValue value;
            const QStringView data = line.mid(pos + 1);
            // Bytes in the writer's own form stay as the file's digits until they are asked for.
            const QByteArrayView dataBytes = all.sliced(lineEnd - data.size(), data.size());
            if (bare && !indented && dataBytes.startsWith("hex:") && CSettingsValue::IsWrittenHex(dataBytes.sliced(4)))
                value = CSettingsValue::WrittenHex(fileText, dataBytes.sliced(4));
            else if (!ParseValueData(data, value))
                return fail(lineNumber, QStringLiteral("invalid value"));
            current->SetValue(name, value);
            if (open.node != current) {
                // A value after a blank line or a comment: the key's text is made when it is written.
                current->m_textKnown = false;
                continue;
            }
            open.written = open.written && bare && !indented && IsWrittenQuoted(line.left(pos), name)
                           && IsWrittenData(data, value);
            ++open.values;
            open.end = nextStart;
            continue;
        }
        return fail(lineNumber, QStringLiteral("unrecognised line"));
    }
    endKeyLines();
    tree = std::move(result);
    return true;
}
