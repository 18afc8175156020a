// The ".obl" object library reader on any file.
#include "objfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = SetUpObjectStore();
    if (!ready)
        return 0;
    u8* block = qmtLoadOBL(WriteFuzzInputFile(data, size), ResolveAnyTexture);
    TouchObjects();
    qmtDeleteAllObjects();
    FreeMem(block);
    return 0;
}
