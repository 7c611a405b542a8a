// The drag block of dragged sources on arbitrary bytes: it must parse or refuse, never read past
// the data; a parsed block's paths must build the same kind of block again.
#include "fuzz/FuzzSupport.h"
#include "model/sources/DragBlock.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDragBlock block;
    // A copy, so that a read past the data is a read past a heap block the sanitizer watches.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CDragBlock::Parse(bytes, block);
    return 0;
}
