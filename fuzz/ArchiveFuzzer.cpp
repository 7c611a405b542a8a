// The binary archive reader driven by its own input: the first bytes choose a sequence of reads
// (numbers, strings, counts, byte runs, skips) that then run over the rest. Every read must stay
// inside the data, and a failed read must throw CArchiveException, nothing else.
#include "fuzz/FuzzSupport.h"
#include "platform/ArchiveException.h"
#include "platform/ArchiveReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Up to 16 operations, one byte each, then the data they read.
    const size_t ops = std::min<size_t>(data[0] % 17, size - 1);
    const uint8_t* program = data + 1;
    CArchiveReader reader(QByteArrayView(reinterpret_cast<const char*>(data + 1 + ops), qsizetype(size - 1 - ops)));
    try {
        for (size_t i = 0; i < ops; ++i) {
            const qint64 before = reader.Position();
            switch (program[i] % 10) {
            case 0: reader.ReadInt32(); break;
            case 1: reader.ReadUInt32(); break;
            case 2: reader.ReadUInt16(); break;
            case 3: reader.ReadByte(); break;
            case 4: reader.ReadDouble(); break;
            case 5: reader.ReadBool(); break;
            case 6: reader.ReadString(); break;
            case 7: reader.ReadCount(); break;
            case 8: reader.ReadBytes(program[i] / 10); break;
            case 9: reader.Skip(program[i] / 10); break;
            }
            if (reader.Position() < before || reader.Position() > reader.Size())
                std::abort();
        }
    } catch (const CArchiveException&) {
        // A refusal is the expected answer to damaged data.
    }
    return 0;
}
