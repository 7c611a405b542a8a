/*
 * Implements one keyboard binding: exact matching of a key press against it, a validity check, its
 * fixed 20-byte stored record and the text shown for its key. GetKeyText builds on GetKeyName.
 * Instances come from the pool through the class's own new and delete, so each
 * make_unique<CShortCut> here and in the tables draws from it. CopyShortCutArray is how tables get
 * independent copies of each other's entries.
 */
#include "model/commands/ShortCut.h"

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "platform/KeyCodes.h"
#include "platform/PrefaultedPool.h"

CShortCut::CShortCut(Cmd::Id commandId_, int scope_, quint32 shift_, quint32 ctrl_, quint32 key_)
    : commandId(commandId_), scope(scope_), shift(shift_), ctrl(ctrl_), key(key_)
{
}

void* CShortCut::operator new(std::size_t size)
{
    // Passing the class's alignment lets the pool hand back memory that fits CShortCut even though
    // the size comes from the caller.
    return CPrefaultedPool::Allocate(size, alignof(CShortCut));
}

void CShortCut::operator delete(void* p, std::size_t size) noexcept
{
    CPrefaultedPool::Deallocate(p, size, alignof(CShortCut));
}

bool CShortCut::Matches(int scope_, quint32 key_, bool shiftDown, bool ctrlDown) const
{
    // The stored flags are compared with exactly 1 or 0, so a flag of 2 can never match any key
    // press; IsValid rejects such records for that reason.
    return scope == scope_ && key == key_ && shift == (shiftDown ? 1u : 0u) && ctrl == (ctrlDown ? 1u : 0u);
}

bool CShortCut::IsValid() const
{
    // The scope bounds come from the enum, so adding a scope past ScopeFavourites needs kLastScope
    // moved with it.
    return scope >= kFirstScope && scope <= kLastScope && shift <= 1 && ctrl <= 1;
}

void CShortCut::Serialize(CArchiveWriter& archive) const
{
    archive.WriteUInt32(commandId);
    archive.WriteUInt32(static_cast<quint32>(scope));
    archive.WriteUInt32(shift);
    archive.WriteUInt32(ctrl);
    archive.WriteUInt32(key);
}

void CShortCut::Deserialize(CArchiveReader& archive)
{
    // Checking the whole record before the first read is what keeps a short archive from
    // overwriting some fields and not others.
    archive.CheckCount(1, kRecordSize);
    commandId = archive.ReadUInt32();
    scope = static_cast<int>(archive.ReadUInt32());
    shift = archive.ReadUInt32();
    ctrl = archive.ReadUInt32();
    key = archive.ReadUInt32();
}

QString CShortCut::GetKeyText() const
{
    const QString name = GetKeyName(key);
    if (name.isEmpty())
        return QString();
    if (ctrl && shift)
        return QStringLiteral("Ctrl + Shift + ") + name;
    if (shift)
        return QStringLiteral("Shift + ") + name;
    if (ctrl)
        return QStringLiteral("Ctrl + ") + name;
    return name;
}

QString CShortCut::GetKeyName(quint32 k)
{
    using namespace VirtualKey;
    // Virtual-key codes for letters and digits equal their upper-case ASCII characters, so the
    // code itself is the name: 'N' gives "N".
    if ((k >= VK_A && k <= VK_Z) || (k >= VK_0 && k <= VK_9))
        return QString(QChar(char16_t(k)));
    // F keys are counted from VK_F1, so VK_F1 + 3 gives "F4".
    if (k >= VK_F1 && k <= VK_F12)
        return QStringLiteral("F%1").arg(k - VK_F1 + 1);
    // Keypad digits are counted from VK_NUMPAD0, so VK_NUMPAD0 + 7 gives "Num 7".
    if (k >= VK_NUMPAD0 && k <= VK_NUMPAD9)
        return QStringLiteral("Num %1").arg(k - VK_NUMPAD0);
    switch (k) {
    case VK_MULTIPLY: return QStringLiteral("Num (*)");
    case VK_ADD: return QStringLiteral("Num (+)");
    case VK_SEPARATOR: return QStringLiteral("Num Separator Key");
    case VK_SUBTRACT: return QStringLiteral("Num (-)");
    case VK_DECIMAL: return QStringLiteral("Num (.)");
    case VK_DIVIDE: return QStringLiteral("Num (/)");
    case VK_LEFT: return QStringLiteral("Left Arrow");
    case VK_RIGHT: return QStringLiteral("Right Arrow");
    case VK_UP: return QStringLiteral("Up Arrow");
    case VK_DOWN: return QStringLiteral("Down Arrow");
    case VK_DELETE: return QStringLiteral("Del");
    case VK_INSERT: return QStringLiteral("Ins");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_END: return QStringLiteral("End");
    case VK_HOME: return QStringLiteral("Home");
    case VK_RETURN: return QStringLiteral("Enter");
    case VK_ESCAPE: return QStringLiteral("Escape");
    // Any other key is shown by its decimal code, so 186 gives "186 key".
    default: return QStringLiteral("%1 key").arg(k);
    }
}

void CopyShortCutArray(const ShortCutArray& from, ShortCutArray& to)
{
    // Room is reserved for the appended entries, while the existing entries of `to` are kept.
    to.reserve(to.size() + from.size());
    for (const auto& shortCut : from)
        if (shortCut)
            to.push_back(std::make_unique<CShortCut>(*shortCut));
}
