/*
 * Opens a player for each added source and files it by path; a failed open is reported to the user
 * and leaves any entry already under that path in place.
 */
#include "playback/PlayMap.h"

#include "components/DescriptorBudget.h"
#include "model/project/Src.h"
#include "platform/UiServices.h"


CPlayMap::CPlayMap(CDescriptorBudget* budget)
    : m_openFiles(budget ? *budget : CDescriptorBudget::Shared(), kOpenMovies)
{
}

CPlayMap::~CPlayMap() = default;

bool CPlayMap::AddSourceToPlayMap(const CSrc& source)
{
    // Live sources return before an entry is built, so the map never holds one.
    if (source.m_nKind & CSrc::kLive)
        return true;
    auto entry = std::make_unique<CPlayMapEntry>(source.m_strPath);
    if (!entry->Open(source, &m_openFiles)) {
        UiServices().MessageBox(QStringLiteral("Can't fill QelPlayMovie Maps"), ApplicationTitle(),
                                MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    // The board holds its own references to the players it was given, so the replaced entry can go.
    m_entries[source.m_strPath] = std::move(entry);
    return true;
}

CPlayMapEntry* CPlayMap::Find(const QString& path) const
{
    const auto it = m_entries.find(path);
    return it == m_entries.end() ? nullptr : it->second.get();
}

void CPlayMap::Clear()
{
    m_entries.clear();
}
