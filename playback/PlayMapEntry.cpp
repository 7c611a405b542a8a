/*
 * Builds the player that fits a source's kind and opens it on the entry's path; a movie player
 * joins the open-file set before it opens, and the destructor closes its idle file.
 */
#include "playback/PlayMapEntry.h"

#include "components/ComponentFactory.h"
#include "components/OpenFileSetMember.h"
#include "components/PlayStillImage.h"
#include "components/QelPlayMovie.h"
#include "model/project/Src.h"

CPlayMapEntry::CPlayMapEntry(const QString& path) : m_strPath(path) {}

CPlayMapEntry::~CPlayMapEntry()
{
    // Only a movie player that is an open-file set member is closed here; any other player is left
    // as it is.
    if (auto* member = dynamic_cast<IOpenFileSetMember*>(m_pMovie.get()))
        member->CloseIdleFile();
}

bool CPlayMapEntry::Open(const CSrc& source, COpenFileSet* openFiles)
{
    if (source.m_nKind & CSrc::kMovie) {
        if (CoCreateInstance(ClassId::QelPlayMovie, m_pMovie) != S_OK || !m_pMovie)
            return false;
        if (auto* member = dynamic_cast<IOpenFileSetMember*>(m_pMovie.get()); member && openFiles)
            member->JoinOpenFileSet(*openFiles);
        return m_pMovie->OpenFile(m_strPath) == S_OK;
    }
    if (CoCreateInstance(ClassId::PlayStillImage, m_pStillImage) != S_OK || !m_pStillImage)
        return false;
    return m_pStillImage->OpenFile(m_strPath, 0) == S_OK;
}
