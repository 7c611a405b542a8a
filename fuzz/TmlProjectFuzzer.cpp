// The Zorbel project reader (.tml) on arbitrary bytes: the header and chunk walk must refuse or
// read, never crash, read past the data, or allocate beyond what the bytes could hold.
#include "fuzz/FuzzSupport.h"
#include "model/file/TmlProjectReader.h"
#include "platform/ArchiveException.h"
#include "platform/ArchiveReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy, so that a read past the data is a read past a heap block the sanitizer watches.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CArchiveReader reader(bytes);
    std::vector<CTmlClipNode> clips;
    qint32 scale = 0;
    CTmlClipNode::LevelTable levels {};
    try {
        ReadTmlChunks(reader, QStringLiteral("/nonexistent/"), clips, scale, levels);
    } catch (const CArchiveException&) {
        // Refused as cut short.
    }
    return 0;
}
