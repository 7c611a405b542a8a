/*
 * Turns each settings result code into a short fixed English text with one switch; the texts are
 * string literals, so the pointer stays valid for the whole run.
 */
#include "platform/SettingsResult.h"

const char* SettingsResultText(SettingsResult result)
{
    switch (result) {
    case SettingsResult::Ok:
        return "success";
    case SettingsResult::NotFound:
        return "not found";
    case SettingsResult::NoMoreItems:
        return "no more items";
    case SettingsResult::KeyDeleted:
        return "the key has been deleted";
    case SettingsResult::HasSubKeys:
        return "the key has subkeys";
    case SettingsResult::InvalidName:
        return "invalid key name";
    case SettingsResult::InvalidHandle:
        return "the key is not open";
    case SettingsResult::InvalidArgument:
        return "invalid argument";
    case SettingsResult::LockFailed:
        return "the settings file is locked by another program";
    case SettingsResult::WriteFailed:
        return "the settings file could not be written";
    }
    // Reached only for a value outside the listed codes, such as an int cast to the enum.
    return "unknown result";
}
