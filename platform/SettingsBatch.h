#pragma once
// Holds the settings store's pending changes while it lives, so that everything written meanwhile
// reaches the file in one write when it goes (the store writes when its last open key handle
// closes). The application holds one while its frame and document are destroyed: they save a
// dozen sections one after the other, and each would otherwise rewrite the whole file.
//
// It only delays: the changes are in memory at once, and a failed write keeps them pending as
// any other would.
#include "platform/SettingsKey.h"

#include <memory>

class CSettingsBatch
{
public:
    // Over the process-wide store when none is given.
    explicit CSettingsBatch(std::shared_ptr<CSettingsStore> store = nullptr);
    ~CSettingsBatch() = default; // the held handle closes, and the store writes
    CSettingsBatch(const CSettingsBatch&) = delete;
    CSettingsBatch& operator=(const CSettingsBatch&) = delete;

private:
    CSettingsKey m_key;
};
