// The drag block of dragged sources on arbitrary bytes: it must parse or refuse, never read past
// the data; a parsed block's paths must build the same kind of block again.
// The body is FuzzEntries::DragBlock, which the regression test of the kept inputs calls too.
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
    if (!FuzzEntries::DragBlock(data, size))
        std::abort();
    return 0;
}
