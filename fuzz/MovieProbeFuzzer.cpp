// Movie probing on arbitrary files: the first byte says whether the file is an .avi or a .wav, the
// rest is its content. Probing must refuse or describe the file, never crash or hang.
// The body is FuzzEntries::MovieProbe, which the regression test of the kept inputs calls too.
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
    if (!FuzzEntries::MovieProbe(data, size))
        std::abort();
    return 0;
}
