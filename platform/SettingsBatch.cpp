#include "platform/SettingsBatch.h"

CSettingsBatch::CSettingsBatch(std::shared_ptr<CSettingsStore> store)
{
    // The root's own key as an open handle: it always exists.
    const CSettingsKey root = store ? CSettingsKey::CurrentUser(std::move(store)) : CSettingsKey::CurrentUser();
    m_key.Open(root, QString());
}
