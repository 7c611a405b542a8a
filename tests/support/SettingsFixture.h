#pragma once
// The test program's private settings store (STROVANDER_SETTINGS, set by TestMain) between tests.
#include "platform/SettingsValue.h"

#include <QString>

// Empties the store and its file and makes a fresh process-wide store object over it. Refuses (a
// test failure) when the store is not the test program's own file.
void ResetSettingsStore();
// Writes what is pending and makes a fresh store object that reads the same file, as the next run
// of the program would.
void ReopenSettingsStore();
// Sets one value of the process-wide store, creating its key.
void PutSetting(const QString& keyPath, const QString& name, const CSettingsValue& value);
// Removes one value; nothing when it does not exist.
void RemoveSetting(const QString& keyPath, const QString& name);
// The value as stored; false when it does not exist.
bool GetSetting(const QString& keyPath, const QString& name, CSettingsValue& value);
