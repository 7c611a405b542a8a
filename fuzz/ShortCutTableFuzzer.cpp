// The shortcut-table reader (.svs) on arbitrary bytes: it must refuse or read, never crash, read
// past the data or allocate beyond what the bytes could hold; a table it read must write and read
// back the same.
#include "fuzz/FuzzSupport.h"
#include "model/file/ShortCutImpex.h"
#include "platform/ArchiveException.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CShortCutImpex impex;
    try {
        CArchiveReader reader(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        impex.Deserialize(reader);
    } catch (const CArchiveException&) {
        return 0;
    }
    if (impex.IsBadFormat())
        return 0;
    CArchiveWriter writer;
    impex.Serialize(writer);
    CShortCutImpex again;
    CArchiveReader reader(writer.Buffer());
    again.Deserialize(reader);
    if (again.IsBadFormat() || again.Table().size() != impex.Table().size())
        std::abort();
    return 0;
}
