// The Zorbel project reader (.tml) on arbitrary bytes: the header and chunk walk must refuse or
// read, never crash, read past the data, or allocate beyond what the bytes could hold.
// The body is FuzzEntries::TmlProject, which the regression test of the kept inputs calls too.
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
    if (!FuzzEntries::TmlProject(data, size))
        std::abort();
    return 0;
}
