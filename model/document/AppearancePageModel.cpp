/*
 * Converts between the page's two thumbnail modes and the document's "Snapshots Type" word. Fill
 * decodes one mode from each byte of the word. Apply encodes the two modes back into the word and
 * marks the document modified only when the word differs.
 */
#include "model/document/AppearancePageModel.h"

#include "model/document/RepaintCodes.h"
#include "model/document/StrovanderDoc.h"

// Scans upward from bit first, so the lowest set bit wins. For example, with value 0x0204 and
// first 8, bit 9 is found and 1 is returned. With first 0, bit 2 is found and 2 is returned.
int CAppearancePageModel::LowestModeBit(quint16 value, int first)
{
    for (int n = 0; n < 8; ++n) {
        if (value & (1u << (first + n)))
            return n;
    }
    return 0;
}

void CAppearancePageModel::Fill(const CStrovanderDoc& doc)
{
    m_nMovieMode = LowestModeBit(doc.m_nSnapshotsType, 0);
    m_nStillMode = LowestModeBit(doc.m_nSnapshotsType, 8);
}

void CAppearancePageModel::Apply(CStrovanderDoc& doc) const
{
    // A mode outside 0 to 7 has no bit of its own; it is never one a page offers.
    const int movie = m_nMovieMode >= 0 && m_nMovieMode < 8 ? m_nMovieMode : 0;
    const int still = m_nStillMode >= 0 && m_nStillMode < 8 ? m_nStillMode : 0;
    // Sets one bit in each byte. For example, movie mode 2 and still mode 1 give 4 | 512 = 0x0204,
    // which Fill decodes back to 2 and 1.
    const quint16 type = quint16((1u << movie) | (1u << (8 + still)));
    if (type != doc.m_nSnapshotsType) {
        doc.m_nSnapshotsType = type;
        doc.MarkModified();
    }
    // Sent even when the word is unchanged.
    emit doc.repaintRequested(kRepaintAllPanes);
}
