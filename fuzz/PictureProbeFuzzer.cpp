// Still-picture probing on arbitrary files: the first byte picks the extension among the picture
// formats the clip filter offers, the rest is the file. Probing must refuse or give a size, never
// crash, hang or take more memory than the picture limits allow.
// The body is FuzzEntries::PictureProbe, which the regression test of the kept inputs calls too.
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
    if (!FuzzEntries::PictureProbe(data, size))
        std::abort();
    return 0;
}
