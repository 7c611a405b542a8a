#include "platform/SettingsTree.h"

#include "platform/MemoryPages.h"
#include "platform/SettingsTextForm.h"

#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <unordered_set>

namespace {

constexpr char16_t kSeparator = u'\\';

// The lines of one key: "[path]", its values, a blank line.
QByteArray KeyText(const CSettingsTree::Node& node, const QString& path)
{
    QByteArray out;
    out += '[';
    CSettingsTextForm::AppendUtf8(out, path);
    out += "]\n";
    for (const auto& [name, value] : node.Values()) {
        CSettingsTextForm::AppendQuoted(out, name);
        out += '=';
        CSettingsTextForm::AppendValueData(out, value);
        out += '\n';
    }
    out += '\n';
    return out;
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

std::size_t CSettingsTree::Node::ProbeSlot(QStringView valueName, std::size_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    const auto hashBits = std::uint32_t(hash >> 32);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_slots[slot];
        if (SlotEntry(entry) == 0
            || (SlotHash(entry) == hashBits && SameName(m_values[SlotEntry(entry) - 1].first, valueName)))
            return slot;
    }
}

std::size_t CSettingsTree::Node::FindIndex(QStringView valueName) const
{
    if (m_slots.empty())
        return kNone;
    const std::uint32_t entry = SlotEntry(m_slots[ProbeSlot(valueName, FoldedNameHash(valueName))]);
    return entry == 0 ? kNone : entry - 1;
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
    // Filled whole while the file is read: its pages are made at once.
    CMemoryPages::PrepareForWriting(m_values.data(), m_values.capacity() * sizeof(NamedValue));
    // Room for all of them at most half full, so that none of them makes the index again.
    if (2 * count > m_slots.size())
        Reindex(2 * count);
}

void CSettingsTree::Node::MakePendingValues() const
{
    if (!m_pending)
        return;
    Q_ASSERT(m_values.empty());
    // Nodes are made only as owned, changeable objects: this const is the caller's view.
    auto& self = const_cast<Node&>(*this);
    const std::unique_ptr<CSettingsPendingValues> pending = std::move(self.m_pending);
    const bool textKnown = m_textKnown;
    self.ReserveValues(pending->LineCount());
    pending->ForEach([&self](QLatin1StringView name, const CSettingsValue& value) { self.SetValue(name, value); });
    // Lines that name one value twice leave fewer values than lines: the text is made again when
    // it is written, as a general reading of such lines does.
    m_textKnown = textKnown && m_values.size() == pending->LineCount();
}

const std::vector<CSettingsTree::NamedValue>& CSettingsTree::Node::Values() const
{
    MakePendingValues();
    return m_values;
}

std::size_t CSettingsTree::Node::ValueCount() const
{
    if (m_pending && m_pending->Distinct())
        return m_pending->LineCount();
    return Values().size();
}

bool CSettingsTree::Node::CopyValue(const QString& valueName, CSettingsValue& value) const
{
    if (PendingAnswers(valueName)) {
        std::optional<CSettingsValue> held = m_pending->Find(valueName);
        if (held)
            value = std::move(*held);
        return held.has_value();
    }
    const CSettingsValue* found = FindValue(valueName);
    if (found)
        value = *found;
    return found != nullptr;
}

void CSettingsTree::Node::ForEachValue(
    const std::function<void(const QString& name, const CSettingsValue& value)>& visit) const
{
    if (m_pending && m_pending->Distinct()) {
        QString name; // one text for every name: a key of a hundred thousand lines makes none of its own
        m_pending->ForEach([&](QLatin1StringView lineName, const CSettingsValue& value) {
            name = lineName;
            visit(name, value);
        });
        return;
    }
    for (const auto& [name, value] : Values()) {
        // A copy decodes bytes kept as read for this visit only: the key keeps its digits.
        const CSettingsValue copy = value;
        visit(name, copy);
    }
}

const CSettingsValue* CSettingsTree::Node::FindValue(const QString& valueName) const
{
    MakePendingValues();
    const std::size_t index = FindIndex(valueName);
    return index == kNone ? nullptr : &m_values[index].second;
}

bool CSettingsTree::Node::SetValue(const QString& valueName, const CSettingsValue& value)
{
    if (m_pending) {
        // An exit sets every value again as it was read: the lines answer that without values.
        if (PendingAnswers(valueName)) {
            if (const std::optional<CSettingsValue> held = m_pending->Find(valueName); held && *held == value)
                return false;
        }
        MakePendingValues();
    }
    if (m_slots.empty())
        Reindex(16);
    // One probe finds the value or the free slot a new one takes.
    const std::size_t hash = FoldedNameHash(valueName);
    const std::size_t slot = ProbeSlot(valueName, hash);
    if (const std::uint32_t entry = SlotEntry(m_slots[slot]); entry != 0) {
        CSettingsValue& held = m_values[entry - 1].second;
        if (held == value)
            return false; // the key's text stays as it is
        held = value;
        m_textKnown = false;
        return true;
    }
    m_values.emplace_back(valueName, value);
    const std::size_t index = m_values.size() - 1;
    // At most half the slots are taken, so that a probe ends soon.
    if (2 * (index + 1) > m_slots.size())
        Reindex(4 * (index + 1));
    else
        m_slots[slot] = Slot(hash, index);
    m_textKnown = false;
    return true;
}

bool CSettingsTree::Node::RemoveValue(const QString& valueName)
{
    if (PendingAnswers(valueName) && !m_pending->Find(valueName))
        return false;
    MakePendingValues();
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
    node.SettleKeptText();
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
        const QString name = CSettingsTextForm::EscapeKeyName(entry.second->name);
        CollectKeyTexts(*entry.second, path.isEmpty() ? name : path + QChar(kSeparator) + name, texts);
    }
}

std::vector<QByteArrayView> CSettingsTree::TextPieces() const
{
    std::vector<const QByteArray*> texts;
    // The root's own line only when it holds values.
    if (m_root->HasValues())
        texts.push_back(&KeptOrMadeText(*m_root, QString()));
    for (const auto& entry : m_root->subKeys)
        CollectKeyTexts(*entry.second, CSettingsTextForm::EscapeKeyName(entry.second->name), texts);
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

// The digits of a value line in the writer's bytes form, "name"=hex:01,ff as the writer ends it (no
// carriage return, nothing around it); empty for any other line, and for no digits.
QByteArrayView WrittenHexDigits(QByteArrayView line)
{
    if (!line.startsWith('"') || line.endsWith('\r'))
        return {};
    qsizetype quote = 1; // the name's closing quote, past its escapes
    while (quote < line.size() && line.at(quote) != '"')
        quote += line.at(quote) == '\\' ? 2 : 1;
    if (quote >= line.size() || !line.sliced(quote + 1).startsWith("=hex:"))
        return {};
    const QByteArrayView digits = line.sliced(quote + 6);
    return CSettingsValue::IsWrittenHex(digits) ? digits : QByteArrayView();
}

} // namespace

bool CSettingsTree::FromText(const QByteArray& fileText, CSettingsTree& tree, QString* error)
{
    // Text that is not UTF-8 says so before any fault of its lines. Lines kept as read are ASCII;
    // the others are checked one by one before they are decoded, so the file is checked once.
    const QString notUtf8 = QStringLiteral("not UTF-8 text");
    auto fail = [error, &fileText, &notUtf8](qsizetype line, const QString& why) {
        if (error) {
            if (why != notUtf8 && !QByteArrayView(fileText).isValidUtf8())
                *error = notUtf8;
            else
                *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(why) : why;
        }
        return false;
    };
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
        if (!bytes.isValidUtf8())
            return fail(0, notUtf8);
        // A value of bytes in the writer's own form ("name"=hex:01,ff) is decoded only up to its
        // digits: they stay the file's until asked for, and a value of megabytes makes no text.
        const QByteArrayView hexDigits = terminated ? WrittenHexDigits(bytes) : QByteArrayView();
        const QByteArrayView decoded = hexDigits.isEmpty() ? bytes : bytes.first(hexDigits.data() - bytes.data() - 5);
        if (const auto room = std::size_t(decoder.requiredSpace(decoded.size())); lineBuffer.size() < room)
            lineBuffer.resize(room);
        QStringView line(lineBuffer.data(), decoder.appendToBuffer(lineBuffer.data(), decoded) - lineBuffer.data());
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
                    if (!CSettingsTextForm::UnescapeKeyName(part, name) || !IsValidKeyName(name))
                        return fail(lineNumber, QStringLiteral("invalid key name"));
                    written = written && CSettingsTextForm::EscapeKeyName(name) == part;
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
            if (written && !current->HasValues()) {
                // Value lines in the writer's plain form, ended by its blank line, stay as read until
                // asked for: they are checked now, and are the key's kept text.
                std::size_t plainLines = 0;
                const qsizetype plainEnd = CSettingsPendingValues::PlainLinesEnd(all, nextStart, plainLines);
                if (plainLines > 0 && plainEnd < all.size() && all.at(plainEnd) == '\n'
                    && plainEnd - nextStart <= CSettingsPendingValues::kMaxLinesSize) {
                    current->m_pending = std::make_unique<CSettingsPendingValues>(
                        fileText, all.sliced(nextStart, plainEnd - nextStart), plainLines);
                    current->m_textOwner = fileText;
                    current->m_text = QByteArray::fromRawData(fileText.constData() + thisStart, plainEnd + 1 - thisStart);
                    current->m_textKnown = true;
                    open = KeyLines();
                    lineStart = plainEnd;
                    lineNumber += qsizetype(plainLines);
                    continue;
                }
            }
            current->ReserveValues(current->m_values.size() + ValueLinesAhead(all, nextStart));
            continue;
        }

        if (line.startsWith(u'"')) {
            if (!current)
                return fail(lineNumber, QStringLiteral("value before the first key"));
            qsizetype pos = 0;
            QString name;
            if (!CSettingsTextForm::ParseQuoted(line, pos, name)
                || (hexDigits.isEmpty() ? pos >= line.size() || line.at(pos) != u'=' : pos != line.size()))
                return fail(lineNumber, QStringLiteral("invalid value name"));
            CSettingsValue value;
            const QStringView data = line.mid(pos + 1);
            if (!hexDigits.isEmpty())
                value = CSettingsValue::WrittenHex(fileText, hexDigits);
            else if (!CSettingsTextForm::ParseValueData(data, value))
                return fail(lineNumber, QStringLiteral("invalid value"));
            current->SetValue(name, value);
            if (open.node != current) {
                // A value after a blank line or a comment: the key's text is made when it is written.
                current->m_textKnown = false;
                continue;
            }
            open.written = open.written && bare && !indented && CSettingsTextForm::IsWrittenQuoted(line.left(pos), name)
                           && CSettingsTextForm::IsWrittenData(data, value);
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
