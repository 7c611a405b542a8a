#pragma once
// One keyboard shortcut: a key, with Ctrl and Shift up or down, bound to a command in one scope.
//
// Keys are Windows virtual-key codes (platform/KeyCodes.h), because that is what stored tables
// hold. Alt plays no part: keys pressed with Alt never reach the shortcut lookup.
#include "model/commands/CommandIds.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

class CArchiveReader;
class CArchiveWriter;

// Where a key is looked for: the pane under the pointer. A pane's keys fall back to the global ones.
enum ShortCutScope : int
{
    ScopeGlobal = 1,       // anywhere else; the command goes to the main frame
    ScopeTracksView = 2,
    ScopeTrackHeaders = 3,
    ScopeClipList = 4,     // the clip collection list
    ScopeTimeRuler = 5,
    ScopeFavourites = 6,   // the source tree pane; the command goes to its favourite list
};
inline constexpr int kFirstScope = ScopeGlobal;
inline constexpr int kLastScope = ScopeFavourites;

class CShortCut
{
public:
    // The stored record: five unsigned 32-bit numbers, command id, scope, shift, ctrl, key.
    static constexpr qsizetype kRecordSize = 20;

    CShortCut() = default;
    CShortCut(Cmd::Id commandId, int scope, quint32 shift, quint32 ctrl, quint32 key);

    // A table may hold a hundred thousand: they come from blocks made at once (CPrefaultedPool).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // True when the key with the given modifier state fires this shortcut in scope.
    bool Matches(int scope, quint32 key, bool shiftDown, bool ctrlDown) const;
    // A record that can fire at all: scope 1 to 6, both flags 0 or 1. The command id is not checked:
    // a command the editor does not know is refused by the router, not by the table.
    bool IsValid() const;

    // The stored record in field order. Deserialize throws CArchiveException when fewer than 20
    // bytes remain and then leaves the shortcut as it was.
    void Serialize(CArchiveWriter& archive) const;
    void Deserialize(CArchiveReader& archive);

    // "Ctrl + Shift + ", "Shift + " or "Ctrl + ", then the key's name: "Ctrl + N", "Num (+)".
    QString GetKeyText() const;
    static QString GetKeyName(quint32 key);

    friend bool operator==(const CShortCut&, const CShortCut&) = default;

    Cmd::Id commandId = 0;
    int scope = 0;
    quint32 shift = 0;   // 1: Shift must be down; 0: up
    quint32 ctrl = 0;    // 1: Ctrl must be down; 0: up
    quint32 key = 0;     // virtual-key code
};

using ShortCutArray = std::vector<std::unique_ptr<CShortCut>>;

// Appends to `to` a new copy of every shortcut of `from`, in order.
void CopyShortCutArray(const ShortCutArray& from, ShortCutArray& to);
