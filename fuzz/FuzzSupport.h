#pragma once
// What every fuzz program shares: one application object (Qt's image plug-ins and file machinery
// want one) and a settings file of its own. No UI services are installed, so a refused file shows
// its message to no one (the silent default).

namespace Fuzz {

// Once per process, from LLVMFuzzerInitialize.
void Initialize(int* argc, char*** argv);

} // namespace Fuzz
