#pragma once
// Results of the settings store's operations. Ok is 0; "not found" is its own code so that callers
// can tell a missing key or value from a store that could not do what it was asked.
enum class SettingsResult : int
{
    Ok = 0,
    NotFound,        // the key or value does not exist
    NoMoreItems,     // an enumeration index at or past the end
    KeyDeleted,      // the key this handle names has been deleted
    HasSubKeys,      // a one-level delete of a key that still has subkeys
    InvalidName,     // an empty or overlong key name, or a path deeper than the store allows
    InvalidHandle,   // the handle is not open
    InvalidArgument, // a negative index and the like
    LockFailed,      // another writer held the store's lock for too long; nothing was written
    WriteFailed,     // the file could not be written; the previous file is unchanged
};

// A short English text for messages and test output.
const char* SettingsResultText(SettingsResult result);
