// The settings store's file form on arbitrary text: it must parse or refuse, never crash; a tree
// it accepted must write out and parse back to the same text.
#include "fuzz/FuzzSupport.h"
#include "platform/SettingsTree.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSettingsTree tree;
    if (!CSettingsTree::FromText(Fuzz::Bytes(data, size), tree))
        return 0;
    const QByteArray text = tree.ToText();
    CSettingsTree again;
    if (!CSettingsTree::FromText(text, again) || again.ToText() != text)
        std::abort();
    return 0;
}
