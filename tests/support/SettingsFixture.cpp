/*
 * Test helpers over the process-wide settings store. ResetSettingsStore deletes every key and
 * value under the current-user root, flushes the store and replaces the store object.
 * ReopenSettingsStore flushes and replaces the store object without clearing anything. The other
 * three helpers set, remove or read one value through a key opened from that root.
 */
#include "tests/support/SettingsFixture.h"

#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>

#include <gtest/gtest.h>

void ResetSettingsStore()
{
    // Nothing is deleted unless the store's file is the one named by STROVANDER_SETTINGS; the
    // paths are compared in absolute form, and a failed ASSERT returns before the loops run.
    const QString own = qEnvironmentVariable("STROVANDER_SETTINGS");
    ASSERT_FALSE(own.isEmpty()) << "tests must run on their own settings file";
    ASSERT_EQ(QFileInfo(CSettingsStore::Instance()->FilePath()).absoluteFilePath(), QFileInfo(own).absoluteFilePath());
    {
        CSettingsKey root = CSettingsKey::CurrentUser();
        QString name;
        // Index 0 is asked for each time because the entry found there is deleted before the next
        // ask; each loop ends when enumeration stops returning Ok.
        while (root.EnumKey(0, name) == SettingsResult::Ok)
            ASSERT_EQ(root.DeleteTree(name), SettingsResult::Ok);
        while (root.EnumValue(0, name) == SettingsResult::Ok)
            ASSERT_EQ(root.DeleteValue(name), SettingsResult::Ok);
    }
    // The flush comes before SetInstanceFile so that nothing pending is lost when the store object
    // is replaced.
    ASSERT_EQ(CSettingsStore::Instance()->Flush(), SettingsResult::Ok);
    CSettingsStore::SetInstanceFile(QString());
}

void ReopenSettingsStore()
{
    ASSERT_EQ(CSettingsStore::Instance()->Flush(), SettingsResult::Ok);
    CSettingsStore::SetInstanceFile(QString());
}

void PutSetting(const QString& keyPath, const QString& name, const CSettingsValue& value)
{
    CSettingsKey key;
    ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(), keyPath), SettingsResult::Ok);
    ASSERT_EQ(key.SetValue(name, value), SettingsResult::Ok);
}

void RemoveSetting(const QString& keyPath, const QString& name)
{
    CSettingsKey key;
    // A key that cannot be opened is not a failure, and DeleteValue's result is ignored, so a
    // missing value is not a failure either.
    if (key.Open(CSettingsKey::CurrentUser(), keyPath) == SettingsResult::Ok)
        key.DeleteValue(name);
}

bool GetSetting(const QString& keyPath, const QString& name, CSettingsValue& value)
{
    CSettingsKey key;
    return key.Open(CSettingsKey::CurrentUser(), keyPath) == SettingsResult::Ok
        && key.QueryValue(name, value) == SettingsResult::Ok;
}
