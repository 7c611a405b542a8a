#pragma once
// Shortcut-table files (.svs): what the Customize Keyboard dialog's Save and Load write and read.
//
// Layout (the binary archive's little-endian encoding, nothing before or after):
//     header   counted string, length byte 31: "Strovander shortcut table abcde"
//     count    signed 32-bit
//     records  count x 20 bytes, each five unsigned 32-bit numbers: command id, ctrl, shift, key,
//              scope (not the order of the settings' records)
// so a table of n shortcuts is 36 + 20 x n bytes.
//
// Reading: a header that is not exactly that text (letter case counts) sets the bad-format flag
// and reads nothing more; a count below 1 is an empty table; a count that the bytes left cannot
// hold is refused before anything is allocated, as a file that ends early is. Records that could
// never fire (scope outside 1 to 6, a Ctrl or Shift flag other than 0 or 1) are dropped; records of
// commands the editor does not know are kept. Bytes after the last record are ignored.
//
// Files: Save writes through a temporary file that is synced to the disk and only then renamed over
// the target (WriteFileAtomically), so a failed or interrupted save leaves the previous file as it
// was and reports the failure: a file that cannot be made "Can't open ...", a write that fails on
// the way (a full disk) "File error ...". Load opens the file
// for reading only (a read-only table loads) and reads only a regular file of at most
// kMaxFileBytes. Neither shows anything: the caller shows ErrorText of the result.
#include "model/commands/ShortCut.h"

#include <QString>
#include <QtGlobal>

class CArchiveReader;
class CArchiveWriter;

class CShortCutImpex
{
public:
    enum class Result
    {
        Done,
        CannotCreate, // no room for the table's copy
        CannotOpen,   // the file cannot be created, or is no readable regular file
        BadFormat,    // the header is not the table's
        MemoryError,
        ArchiveError, // the file ends early or its count cannot be right
        FileError,    // a write or the final rename failed
    };

    // Far more than any table needs (over three million shortcuts); larger files are not read.
    static constexpr qint64 kMaxFileBytes = qint64(64) << 20;
    static constexpr qsizetype kRecordSize = 20;

    // "Strovander shortcut table abcde".
    static QString Header();
    // The message shown for a failed save or load; empty for Done.
    static QString ErrorText(Result result);

    CShortCutImpex() = default;
    // A copy of every shortcut of the table.
    explicit CShortCutImpex(const ShortCutArray& table);
    CShortCutImpex(const CShortCutImpex&) = delete;
    CShortCutImpex& operator=(const CShortCutImpex&) = delete;

    const ShortCutArray& Table() const { return m_table; }
    ShortCutArray TakeTable() { return std::move(m_table); }
    bool IsBadFormat() const { return m_bBadFormat; }

    void Serialize(CArchiveWriter& archive) const;
    // Replaces the table by the one read. Throws CArchiveException when the data ends early or the
    // count cannot fit; the table is then left as it was.
    void Deserialize(CArchiveReader& archive);

    Result SaveToFile(const QString& path) const;
    Result LoadFromFile(const QString& path);

    // The dialog's two steps whole: the impex made from the table, then written to path; or made
    // empty, read from path and its shortcuts handed to table (left empty on any failure).
    static Result SaveTable(const ShortCutArray& table, const QString& path);
    static Result LoadTable(const QString& path, ShortCutArray& table);

private:
    ShortCutArray m_table;
    bool m_bBadFormat = false;
};
