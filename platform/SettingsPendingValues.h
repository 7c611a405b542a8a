#pragma once
// A key's value lines as the settings file holds them, not yet made into values.
//
// A key of a hundred thousand values that the editor never reads (another program's), or reads once
// at start, would otherwise cost a name, a value and an index slot each, made while the file is
// read. Its lines in the writer's plain form are only checked then, and kept as a view of the
// file's bytes; the key (CSettingsTree::Node) makes them into values the first time it is asked for
// what these cannot answer.
//
// Plain lines are "Name"=hex:01,ff and "Name"=dword:0000000a exactly as the writer ends them, the
// name of printable ASCII characters other than the quote and the backslash. Every such line reads
// as the general reader would read it, and is what the writer writes for what it holds.
//
// Finding a value by an ASCII name, counting the values and visiting them in order answer from the
// lines, through an index of the names made on first use. Where two lines name one value (in any
// letter case), the lines answer nothing (Distinct() is false) and the key makes its values, the
// later line's value winning as it does for any file.
#include "platform/SettingsValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CSettingsPendingValues
{
public:
    // The run of plain lines that starts at from: where it ends (after the last one's line break;
    // from itself when the line there is not plain) and how many lines it holds.
    static qsizetype PlainLinesEnd(QByteArrayView text, qsizetype from, std::size_t& count);

    // The most bytes of lines one key keeps so.
    static constexpr qsizetype kMaxLinesSize = qsizetype(1) << 26;
    // lines: a run that PlainLinesEnd found, of count lines and at most kMaxLinesSize bytes, within
    // owner's bytes (held).
    CSettingsPendingValues(const QByteArray& owner, QByteArrayView lines, std::size_t count);

    std::size_t LineCount() const { return m_count; }
    // Whether every line names a value of its own. Makes the index the first time.
    bool Distinct() const;
    // The value of that name; none when no line names it. Asked only where IsAscii(name) and
    // Distinct(): a name of other characters may equal a plain one without regard to case (the
    // values made of the lines answer for it), and repeated names answer nothing.
    std::optional<CSettingsValue> Find(QStringView name) const;
    static bool IsAscii(QStringView name);

    // Every line in the file's order, its name and value.
    void ForEach(const std::function<void(QLatin1StringView name, const CSettingsValue& value)>& visit) const;

private:
    // The line that starts at offset in m_lines: its name, the data after its '=' and its line break.
    struct Line
    {
        QLatin1StringView name;
        const char* data;
        const char* end;
    };
    Line LineAt(std::uint32_t offset) const;
    CSettingsValue ValueOf(const Line& line) const;
    void MakeIndex() const;

    QByteArray m_owner;
    QByteArrayView m_lines;
    std::size_t m_count;
    // Open addressing by a hash of the names, at most half full: 1 + a line's offset in m_lines and a
    // few bits of its name's hash in each taken slot, 4 bytes, so that the index of a hundred
    // thousand lines is a megabyte and a probe reads a line only where those bits agree.
    mutable std::unique_ptr<std::uint32_t[]> m_slots;
    mutable std::size_t m_slotCount = 0;
    enum class Names : std::uint8_t { Unknown, Distinct, Repeated };
    mutable Names m_names = Names::Unknown;
};
