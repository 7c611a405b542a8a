// Movie probing on arbitrary files: the first byte says whether the file is an .avi or a .wav, the
// rest is its content. Probing must refuse or describe the file, never crash or hang.
#include "fuzz/FuzzSupport.h"
#include "model/file/SourceProbe.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString path = Fuzz::WriteInput(data + 1, size - 1, (data[0] & 1) ? QStringLiteral("wav") : QStringLiteral("avi"));
    if (path.isEmpty())
        return 0;
    quint32 kind = 0;
    double durationMs = 0.0;
    int width = 0;
    int height = 0;
    ProbeMovieFile(path, kind, durationMs, width, height);
    return 0;
}
