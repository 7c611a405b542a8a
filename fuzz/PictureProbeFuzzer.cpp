// Still-picture probing on arbitrary files: the first byte picks the extension among the picture
// formats the clip filter offers, the rest is the file. Probing must refuse or give a size, never
// crash, hang or take more memory than the picture limits allow.
#include "fuzz/FuzzSupport.h"
#include "model/file/SourceProbe.h"

#include <array>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::array<const char*, 8> kExtensions = {"bmp", "jpg", "png", "tga", "tif", "gif", "pcx", "ppm"};
    if (size < 1)
        return 0;
    const QString path = Fuzz::WriteInput(data + 1, size - 1, QString::fromLatin1(kExtensions[data[0] % kExtensions.size()]));
    if (path.isEmpty())
        return 0;
    int width = 0;
    int height = 0;
    ProbeStillImage(path, width, height);
    return 0;
}
