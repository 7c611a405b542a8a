/*
 * Reads and writes a shortcut table as one archive. Serialize and Deserialize map the table to and
 * from its header, count and records. SaveToFile and LoadFromFile wrap them with the file checks
 * and turn exceptions and file failures into a Result. SaveTable and LoadTable are the static
 * entry points: they make an impex, copy a table in or take one out, and return the Result whose
 * ErrorText the caller shows. A save builds every byte in memory before it touches the disk, so a
 * failure while serializing leaves the target as it was.
 */
#include "model/file/ShortCutImpex.h"

#include "model/file/RegularFiles.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "platform/AtomicFileWrite.h"

#include <new>

QString CShortCutImpex::Header()
{
    return QStringLiteral("Strovander shortcut table abcde");
}

QString CShortCutImpex::ErrorText(Result result)
{
    switch (result) {
    case Result::Done: return QString();
    case Result::CannotCreate: return QStringLiteral("Can't create shortcut table impex object");
    case Result::CannotOpen: return QStringLiteral("Can't open file for save shortcut table");
    case Result::BadFormat: return QStringLiteral("Invalide shortcut table file format");
    case Result::MemoryError: return QStringLiteral("Memory error for save shortcut table");
    case Result::ArchiveError: return QStringLiteral("Archive error for save shortcut table");
    case Result::FileError: return QStringLiteral("File error for save shortcut table");
    }
    // A value outside the named results, such as one cast from a number, gives an empty text, as
    // Done does.
    return QString();
}

CShortCutImpex::CShortCutImpex(const ShortCutArray& table)
{
    CopyShortCutArray(table, m_table);
}

void CShortCutImpex::Serialize(CArchiveWriter& archive) const
{
    archive.WriteString(Header());
    archive.WriteInt32(static_cast<qint32>(m_table.size()));
    for (const auto& shortCut : m_table) {
        archive.WriteUInt32(shortCut->commandId);
        archive.WriteUInt32(shortCut->ctrl);
        archive.WriteUInt32(shortCut->shift);
        archive.WriteUInt32(shortCut->key);
        archive.WriteUInt32(static_cast<quint32>(shortCut->scope));
    }
}

void CShortCutImpex::Deserialize(CArchiveReader& archive)
{
    // Reset on each read, so an impex that read a bad file before reports only the new file's
    // state.
    m_bBadFormat = false;
    if (archive.ReadString() != Header()) {
        m_bBadFormat = true;
        // A wrong header empties the table instead of keeping the previous one, and LoadFromFile
        // turns the flag into BadFormat.
        m_table.clear();
        return;
    }
    ShortCutArray table;
    const qint32 count = archive.ReadInt32();
    if (count > 0) {
        // The count is checked before reserve, so a count of two billion in a file of a few dozen
        // bytes throws instead of allocating. A zero or negative count skips the loop and yields
        // an empty table.
        archive.CheckCount(quint64(count), kRecordSize);
        table.reserve(size_t(count));
        for (qint32 i = 0; i < count; ++i) {
            auto shortCut = std::make_unique<CShortCut>();
            shortCut->commandId = archive.ReadUInt32();
            shortCut->ctrl = archive.ReadUInt32();
            shortCut->shift = archive.ReadUInt32();
            shortCut->key = archive.ReadUInt32();
            shortCut->scope = static_cast<int>(archive.ReadUInt32());
            // A record that no key press could ever match would only clutter the table.
            if (shortCut->IsValid())
                table.push_back(std::move(shortCut));
        }
    }
    // m_table is replaced only here, after every record is read, so an exception thrown midway
    // leaves the earlier table untouched.
    m_table = std::move(table);
}

CShortCutImpex::Result CShortCutImpex::SaveToFile(const QString& path) const
{
    QByteArray bytes;
    try {
        CArchiveWriter writer;
        Serialize(writer);
        bytes = writer.TakeBuffer();
    } catch (const std::bad_alloc&) {
        return Result::MemoryError;
    } catch (const CArchiveException&) {
        return Result::ArchiveError;
    }
    // A directory, FIFO or device in the target's place is not replaced by a table.
    if (path.isEmpty() || (PathExists(path) && !IsRegularFile(path)))
        return Result::CannotOpen;
    // Synced before it replaces the file, so that a table that never reached the disk (a full one)
    // is a failure and not a success that leaves a short file.
    AtomicWriteFailure failure = AtomicWriteFailure::None;
    if (WriteFileAtomically(path, bytes, nullptr, &failure))
        return Result::Done;
    // A failure to create the temporary file maps to CannotOpen; any later step, such as writing
    // or renaming, maps to FileError.
    return failure == AtomicWriteFailure::Create ? Result::CannotOpen : Result::FileError;
}

CShortCutImpex::Result CShortCutImpex::LoadFromFile(const QString& path)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, kMaxFileBytes, bytes))
        return Result::CannotOpen;
    try {
        CArchiveReader reader(bytes);
        Deserialize(reader);
    } catch (const CArchiveException&) {
        return Result::ArchiveError;
    } catch (const std::bad_alloc&) {
        return Result::MemoryError;
    }
    return m_bBadFormat ? Result::BadFormat : Result::Done;
}

CShortCutImpex::Result CShortCutImpex::SaveTable(const ShortCutArray& table, const QString& path)
{
    std::unique_ptr<CShortCutImpex> impex;
    try {
        impex = std::make_unique<CShortCutImpex>(table);
    } catch (const std::bad_alloc&) {
        // The constructor copies the whole table, so running out of memory there is CannotCreate,
        // not MemoryError.
        return Result::CannotCreate;
    }
    return impex->SaveToFile(path);
}

CShortCutImpex::Result CShortCutImpex::LoadTable(const QString& path, ShortCutArray& table)
{
    // Cleared first, so the caller's table is empty whatever fails below.
    table.clear();
    std::unique_ptr<CShortCutImpex> impex;
    try {
        impex = std::make_unique<CShortCutImpex>();
    } catch (const std::bad_alloc&) {
        return Result::CannotCreate;
    }
    const Result result = impex->LoadFromFile(path);
    // On BadFormat the impex holds an empty table, and nothing is handed over for any result but
    // Done.
    if (result == Result::Done)
        table = impex->TakeTable();
    return result;
}
