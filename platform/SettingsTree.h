#pragma once
// The settings store's keys and values in memory, and their text form on disk.
//
// Keys exist on their own, with or without values. Key and value names compare without case, as the
// registry's do, and keep the spelling they were created with. Subkeys are kept in name order, values
// in the order they were first set.
//
// A write of the text costs what changed since the last one: each key keeps the text of its own
// lines (from the file it was read from, when they are exactly what ToText writes, or from the
// last ToText) until one of its values changes, so that the text of a large key that nobody
// touched is copied, not written again. Setting a value to what it holds changes nothing. A key's
// value lines in the writer's plain form are made into values only when something asks for what
// the lines cannot answer (CSettingsPendingValues), so a key nobody reads costs a check of its lines.
#include "platform/SettingsPendingValues.h"
#include "platform/SettingsValue.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CSettingsTree
{
public:
    static constexpr int MaxDepth = 512;          // levels below the root, as the registry allows
    static constexpr int MaxKeyNameLength = 255;  // characters of one key name

    struct NameLess
    {
        bool operator()(const QString& a, const QString& b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };

    using NamedValue = std::pair<QString, CSettingsValue>;

    struct Node
    {
        QString name;
        std::map<QString, std::unique_ptr<Node>, NameLess> subKeys;

        Node* SubKey(const QString& keyName) const;
        // In the order they were first set. Makes the values of lines still kept as read.
        const std::vector<NamedValue>& Values() const;
        bool HasValues() const { return m_pending || !m_values.empty(); }
        // These four answer from lines kept as read where those can (see CSettingsPendingValues),
        // without making their values.
        std::size_t ValueCount() const;
        // A copy of the value of that name; false when the key holds none.
        bool CopyValue(const QString& valueName, CSettingsValue& value) const;
        // Each value in order; visit must not change the key. The value it gets is its own (a copy
        // of one the key holds): asking for its bytes decodes them for the visit only.
        void ForEachValue(const std::function<void(const QString& name, const CSettingsValue& value)>& visit) const;
        // Replaces the value of that name (keeping the name's first spelling) or appends a new one;
        // false when the key already held that value (nothing changed, its text stays).
        bool SetValue(const QString& valueName, const CSettingsValue& value);
        // Finding and setting a value costs the same however many values the key holds, so that a
        // key of a hundred thousand values is read and written in one pass.
        const CSettingsValue* FindValue(const QString& valueName) const;
        // Costs every value of the key: the ones after it move up and all are indexed again.
        bool RemoveValue(const QString& valueName);
        // The key's own lines as the next ToText gives them (its key line, its values, a blank
        // line), when they are kept; null when that write makes them again.
        const QByteArray* KeptText() const
        {
            SettleKeptText();
            return m_textKnown ? &m_text : nullptr;
        }

    private:
        friend class CSettingsTree;
        static constexpr std::size_t kNone = ~std::size_t(0);
        std::size_t FindIndex(QStringView valueName) const;
        // The slot that holds the name (hash: its FoldedNameHash), or the free one where it would
        // go. The table must have slots.
        std::size_t ProbeSlot(QStringView valueName, std::size_t hash) const;
        void Reindex(std::size_t slotCount);
        // Room for count values in all, made at once.
        void ReserveValues(std::size_t count);
        // Lines kept as read that name a value twice are not what the writer makes: they give way
        // to the values made of them before the text is used.
        void SettleKeptText() const
        {
            if (m_pending && !m_pending->Distinct())
                MakePendingValues();
        }
        // Makes the values of the lines kept as read, once, before anything else touches them.
        // Logically const: the key holds the same values before and after.
        void MakePendingValues() const;
        // Whether the kept lines answer for valueName without being made into values.
        bool PendingAnswers(const QString& valueName) const
        {
            return m_pending && CSettingsPendingValues::IsAscii(valueName) && m_pending->Distinct();
        }

        // Lines of the file not yet made into values: then m_values is empty.
        std::unique_ptr<CSettingsPendingValues> m_pending;
        std::vector<NamedValue> m_values;
        // An open-addressing table of positions in m_values (1 + position; 0 is a free slot) beside
        // part of their names' hash, by a hash of the name with its letter case folded: no
        // allocation per value, so that a key of hundreds of thousands of values costs little more
        // memory than the values themselves, and a probe reads a name only where the hashes agree.
        std::vector<std::uint64_t> m_slots;
        // The key's own lines in the file form (its key line, its values, the blank line after them),
        // as UTF-8, while m_textKnown: kept until a value changes. Lines kept as read are a view of
        // the file's bytes, which m_textOwner holds (shared with the text read, not copied).
        mutable QByteArray m_text;
        mutable QByteArray m_textOwner;
        mutable bool m_textKnown = false;
    };

    CSettingsTree();
    CSettingsTree(CSettingsTree&&) noexcept = default;
    CSettingsTree& operator=(CSettingsTree&&) noexcept = default;
    CSettingsTree(const CSettingsTree&) = delete;
    CSettingsTree& operator=(const CSettingsTree&) = delete;

    // Splits a "\"-separated path into key names. An empty path gives no names; an empty name (two
    // separators in a row, or one at either end), a name longer than MaxKeyNameLength or more than
    // MaxDepth names make it fail.
    static bool SplitPath(const QString& path, QStringList& names);
    static bool IsValidKeyName(const QString& name);

    Node& Root() { return *m_root; }
    const Node& Root() const { return *m_root; }
    Node* Find(const QStringList& path) const;
    // Creates every key of the path that does not exist yet. Null when the path is deeper than MaxDepth.
    Node* Create(const QStringList& path, bool* createdNew = nullptr);
    // Removes the key at path with everything below it; false when it does not exist or is the root.
    bool Remove(const QStringList& path);
    bool IsEmpty() const { return m_root->subKeys.empty() && !m_root->HasValues(); }

    // The file form: a comment line, then for every key a line "[Path\To\Key]" followed by its values,
    // one a line: "Name"=dword:0000000a, "Name"=hex:01,ff or "Name"="text". Blank lines and lines
    // starting with ';' or '#' are ignored when reading.
    QByteArray ToText() const;
    // Whether ToText would give text, found without making the whole text (an exit that changed
    // nothing compares a file of megabytes without a copy of it).
    bool TextEquals(QByteArrayView text) const;
    // Reads the file form; false (and a reason in error) for anything it cannot read exactly.
    // The lines each key keeps share text's bytes, so text must own them (not QByteArray::fromRawData).
    static bool FromText(const QByteArray& text, CSettingsTree& tree, QString* error = nullptr);

private:
    // The node's own lines: kept from the file or the last write, or made again once changed.
    static const QByteArray& KeptOrMadeText(const Node& node, const QString& path);
    // ToText's pieces in order: the comment line, then the lines of each key.
    std::vector<QByteArrayView> TextPieces() const;
    // The node's lines, then those of its subkeys, in the file form, in the order ToText writes them.
    static void CollectKeyTexts(const Node& node, const QString& path, std::vector<const QByteArray*>& texts);

    std::unique_ptr<Node> m_root;
};
