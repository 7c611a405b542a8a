#pragma once
// Deleting the editor's branch of the settings store, without any window.
#include "platform/SettingsKey.h"

#include <QString>

#include <memory>

// Deletes the subkey name of parent with everything below it, one level at a time: each child is
// deleted (recursively) before the key itself. The first failure ends the deletion where it stands
// and is returned; what was deleted stays deleted.
SettingsResult DeleteRegistryTree(CSettingsKey& parent, const QString& name);

// The cleaning: creates (or opens) the maker's key "Software\Orvenal-Pyx", deletes "Strovander"
// below it with DeleteRegistryTree and closes the key, which writes the store. Returns the result of
// the deletion (NotFound when there was no branch); writeResult, when given, receives the result of
// writing the store.
SettingsResult CleanEditorSettings(const std::shared_ptr<CSettingsStore>& store,
                                   SettingsResult* writeResult = nullptr);
