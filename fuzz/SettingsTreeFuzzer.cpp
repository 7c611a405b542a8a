// The settings store's file form on arbitrary text: it must parse or refuse, never crash; a tree
// it accepted must write out and parse back to the same text.
// The body is FuzzEntries::SettingsTree, which the regression test of the kept inputs calls too.
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzEntries::SettingsTree(data, size))
        std::abort();
    return 0;
}
