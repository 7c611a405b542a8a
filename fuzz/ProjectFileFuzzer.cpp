// The project file reader (.svl) on arbitrary bytes: it must refuse or read, never crash, read past
// the data or allocate beyond what the bytes could hold; whatever it reads must write and read back.
#include "fuzz/FuzzSupport.h"
#include "model/file/ProjectFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProjectFileContents contents;
    const ProjectFileReadResult result = CProjectFile::Read(Fuzz::Bytes(data, size), contents);
    if (!result.Ok())
        return 0;
    // What was accepted is a project: its own bytes must read back to the same contents.
    const QByteArray again = CProjectFile::Write(contents);
    ProjectFileContents reread;
    if (!CProjectFile::Read(again, reread).Ok() || !(reread == contents))
        std::abort();
    return 0;
}
