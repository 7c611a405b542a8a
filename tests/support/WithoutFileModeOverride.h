#pragma once
// Runs work on a thread of its own that has given up the right to pass over file modes
// (CAP_DAC_OVERRIDE), so that a read-only folder or file refuses writes even when the tests run as
// root. Capabilities belong to a thread on Linux: the rest of the test process keeps its rights.
#include <QString>

#include <functional>

// False when the right could not be given up or the folder stays writable from that thread (work
// did not run, and the test has nothing to show). Otherwise work has run and returned.
bool RunWhereFolderIsReadOnly(const QString& folder, const std::function<void()>& work);

// Clears CAP_DAC_OVERRIDE from the calling thread's effective set; false when it cannot.
bool DropFileModeOverride();
