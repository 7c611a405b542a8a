#pragma once
// One clip read from a project file with the save numbers of the clips linked to it, kept until
// every clip is read and the links can be bound (CStrovanderDoc::RestoreClipLinks).
#include <QtGlobal>

#include <span>
#include <vector>

class CFilm;

class CClipLinkRecord
{
public:
    CFilm* m_pClip = nullptr;          // observed; the clip belongs to its track
    std::vector<qint32> m_linkNumbers; // save numbers of its partners, in file order
};

// The same, with the numbers left where they were read (no copy per clip).
struct ClipLinkNumbers
{
    CFilm* clip = nullptr;            // observed; the clip belongs to its track
    std::span<const qint32> numbers; // save numbers of its partners, in file order
};
