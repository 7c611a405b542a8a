// The binary archive reader driven by its own input: the first bytes choose a sequence of reads
// (numbers, strings, counts, byte runs, skips) that then run over the rest. Every read must stay
// inside the data, and a failed read must throw CArchiveException, nothing else.
// The body is FuzzEntries::Archive, which the regression test of the kept inputs calls too.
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
    if (!FuzzEntries::Archive(data, size))
        std::abort();
    return 0;
}
